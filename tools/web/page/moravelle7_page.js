// The page around the show: fetches the data files, makes a canvas at the
// screen's device pixels for each play of the show, and answers the web
// backend's calls (Module.page; src/platform/web/web_page.h lists them): the
// animation frames, the viewer's click that lets sound start, the music
// through Web Audio and its clock, Escape, message boxes and the end, as text
// on the page. index.html?at=MS[,MS...] runs the show on the virtual clock
// instead, with no sound, and stops at each demo time MS with the title
// "ready MS" until moravelle7.resume() is called (the browser tests' stills).
"use strict";

const dataFiles = [
  "mrv7-title.jpg", "vubar.jpg", "star.jpg", "final.jpg", "envmap.jpg", "kelvo.jpg",
  "demofont.glf", "slimy.ebr", "vorn.ogg",
  "hires/mrv7-title.jpg", "hires/kelvo.jpg", "hires/final.jpg", "hires/vubar.jpg",
  "hires/star.jpg", "hires/envmap.jpg", "hires/demofont.glf",
];
// The hires/ set is optional: the show reads the originals where it is missing.
const optional = name => name.startsWith("hires/");

const params = new URLSearchParams(location.search);
const virtualStops = params.has("at")
  ? params.get("at").split(",").map(Number).filter(ms => Number.isInteger(ms) && ms >= 0)
  : null;

const overlay = document.getElementById("overlay");
const notice = document.getElementById("notice");
const messages = document.getElementById("messages");
const stage = document.getElementById("stage");
const fullscreenButton = document.getElementById("fullscreen");

// What the tests and a curious viewer can read: the phase, the timings (ms of
// performance.now()), the frame times of the live page and the AudioContext.
const moravelle7 = window.moravelle7 = {
  phase: "loading",       // loading, prompt, playing, over, failed
  firstFrameMs: null,     // the first loading-screen frame shown
  frameIntervals: [],     // ms between presented frames while the show plays
  frameWork: [],          // ms the show's code took for each of those frames
  audioContext: null,
  heardMusicMs: () => -1,
  resume: () => {},
};

function say(text, button) {
  notice.textContent = text;
  if (button) {
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = button.label;
    b.addEventListener("click", button.onClick);
    notice.append(document.createElement("br"), b);
  }
  overlay.hidden = false;
}

function fail(text) {
  moravelle7.phase = "failed";
  say(text);
}

function addMessage(text) {
  const li = document.createElement("li");
  li.textContent = text;
  messages.append(li);
}

// The canvas's drawing buffer at the device pixels of its place on the page.
function fitCanvas(canvas) {
  const dpr = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.round(canvas.clientWidth * dpr));
  const height = Math.max(1, Math.round(canvas.clientHeight * dpr));
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
}

function toggleFullscreen() {
  if (document.fullscreenElement)
    document.exitFullscreen();
  else if (document.documentElement.requestFullscreen)
    document.documentElement.requestFullscreen().catch(() => {});
}
fullscreenButton.addEventListener("click", toggleFullscreen);
stage.addEventListener("dblclick", toggleFullscreen);

let escapePressed = false;
let startWaiter = null; // resolves the prompt for the click or key while it is shown
window.addEventListener("keydown", event => {
  if (startWaiter) {
    event.preventDefault();
    startWaiter();
  } else if (event.key === "Escape") {
    escapePressed = true;
  }
});
for (const target of [overlay, stage])
  target.addEventListener("click", () => startWaiter && startWaiter());

// The music through Web Audio. The AudioContext is made once, on the viewer's
// first click or key, and serves every play of the show.
const music = { source: null, startTime: 0 };

function stopMusic() {
  if (music.source) {
    music.source.onended = null;
    music.source.stop();
    music.source.disconnect();
    music.source = null;
  }
}

async function startSound() {
  if (!moravelle7.audioContext) {
    try {
      moravelle7.audioContext = new AudioContext({ sampleRate: 44100 });
    } catch (error) {
      addMessage("No sound: the browser gives the page no AudioContext (" + error.message + "); the show plays in silence.");
      return false;
    }
  }
  const context = moravelle7.audioContext;
  try {
    await context.resume();
  } catch (error) {
    // Said below, as a context that does not run.
  }
  if (context.state !== "running") {
    addMessage("No sound: the browser did not start the page's sound; the show plays in silence.");
    return false;
  }
  return true;
}

function playMusic(samples) {
  const context = moravelle7.audioContext;
  stopMusic();
  const frames = samples.length / 2;
  if (!context || frames === 0)
    return false;
  const buffer = context.createBuffer(2, frames, 44100);
  const left = buffer.getChannelData(0);
  const right = buffer.getChannelData(1);
  for (let i = 0; i < frames; ++i) {
    left[i] = samples[2 * i] / 32768;
    right[i] = samples[2 * i + 1] / 32768;
  }
  const source = context.createBufferSource();
  source.buffer = buffer;
  source.connect(context.destination);
  music.startTime = context.currentTime;
  source.start(music.startTime);
  music.source = source;
  return true;
}

// The audio clock: the context's time now being heard at the speakers, as
// getOutputTimestamp() tells it, less the context time the music started at.
function heardMusicMs() {
  const context = moravelle7.audioContext;
  if (!music.source || !context)
    return -1;
  let heard = context.currentTime - (context.outputLatency || context.baseLatency || 0);
  if (context.getOutputTimestamp) {
    const stamp = context.getOutputTimestamp();
    if (stamp.performanceTime > 0)
      heard = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
  }
  return Math.max(0, (heard - music.startTime) * 1000);
}
moravelle7.heardMusicMs = heardMusicMs;

function makeCanvas() {
  const old = document.getElementById("canvas");
  const canvas = document.createElement("canvas");
  canvas.id = "canvas";
  canvas.addEventListener("webglcontextlost", event => event.preventDefault());
  old.replaceWith(canvas);
  fitCanvas(canvas);
  return canvas;
}

function webglAvailable() {
  const probe = document.createElement("canvas");
  return !!(probe.getContext("webgl") || probe.getContext("experimental-webgl"));
}

// The answers to the backend, for one play of the show on `canvas`.
function pageFor(canvas) {
  let frameStart = null; // when the show's code got the last animation frame
  let lastShown = null;
  return {
    virtualStops,
    nextFrame() {
      const now = performance.now();
      if (moravelle7.firstFrameMs === null)
        moravelle7.firstFrameMs = now;
      if (moravelle7.phase === "playing" && frameStart !== null) {
        moravelle7.frameWork.push(now - frameStart);
        if (lastShown !== null)
          moravelle7.frameIntervals.push(frameStart - lastShown);
      }
      return new Promise(resolve => requestAnimationFrame(time => {
        lastShown = frameStart;
        frameStart = performance.now();
        fitCanvas(canvas);
        resolve();
      }));
    },
    showMessage(caption, text) { addMessage(caption + ": " + text); },
    takeEscape() {
      const pressed = escapePressed;
      escapePressed = false;
      return pressed;
    },
    async startSound() {
      moravelle7.phase = "prompt";
      say("Click or press a key to start the show.");
      await new Promise(resolve => { startWaiter = resolve; });
      startWaiter = null;
      overlay.hidden = true;
      const running = await startSound();
      moravelle7.phase = "playing";
      frameStart = null;
      return running;
    },
    playMusic(samples) { return playMusic(samples); },
    heardMusicMs,
    stillReady(ms) {
      document.title = "ready " + ms;
      return new Promise(resolve => { moravelle7.resume = resolve; });
    },
    showEnded() {
      stopMusic();
      moravelle7.phase = "over";
      if (!virtualStops)
        say("The show is over.", { label: "Play again", onClick: play });
    },
  };
}

let files = null; // name -> bytes, of the files that loaded

async function fetchFiles() {
  const loaded = new Map();
  await Promise.all(dataFiles.map(async name => {
    try {
      const response = await fetch("data/" + name);
      if (!response.ok)
        throw new Error("HTTP " + response.status);
      loaded.set(name, new Uint8Array(await response.arrayBuffer()));
    } catch (error) {
      if (!optional(name))
        addMessage("data/" + name + " did not load (" + error.message + "); the show goes on without it.");
    }
  }));
  return loaded;
}

function play() {
  moravelle7.phase = "loading";
  moravelle7.frameIntervals = [];
  moravelle7.frameWork = [];
  escapePressed = false;
  overlay.hidden = true;
  const canvas = makeCanvas();
  createMoravelle7({
    canvas,
    page: pageFor(canvas),
    preRun: [module => {
      const fs = module.FS;
      fs.mkdir("/data");
      fs.mkdir("/data/hires");
      for (const [name, bytes] of files)
        fs.writeFile("/data/" + name, bytes);
      fs.chdir("/data");
    }],
    print: text => console.log(text),
    printErr: text => console.warn(text),
  }).catch(error => fail("The show could not be started: " + error));
}

async function main() {
  if (virtualStops) {
    fullscreenButton.hidden = true;
  }
  if (typeof createMoravelle7 !== "function")
    return fail("The show could not be loaded: moravelle7.js is missing.");
  if (!webglAvailable())
    return fail("This browser cannot draw the show: it gives the page no WebGL.");
  files = await fetchFiles();
  play();
}

main();
