// The fifteen loading steps, in the order the objects are made.
#include "loading/load_sequence.h"

#include "assets/data_files.h"
#include "assets/data_set.h"
#include "loading/demo_objects.h"
#include "loading/scene_warm_up.h"
#include "render/picture.h"

int runLoadSequence(PresentFunction present, bool& quitTaken) {
    DemoObjects& o = demoObjects;
    quitTaken = false;
    int result = 0;
    auto frame = [&] {
        result = drawLoadingScreen(o.progressBar, &*o.titleTexture, present, quitTaken);
    };

    // The picture's size is known: the window is open.
    dataSet::choose(currentPicture().scale);
    o.titleTexture = GLWrapper::Texture::ofDataFile(dataFile::titlePicture);
    // A thin bar near the bottom of the screen, off centre: x from -0.838 to
    // 0.44, y from -0.9 to -0.85, lines 0.003 thick. 16 is the number of frame()
    // calls below, so the warning never shows; since the fill counts the frames
    // drawn before it, the first frame shows it empty and the last 15/16 full.
    o.progressBar = createProgressBar(-0.838f, -0.85f, 0.44f, -0.9f, 0.003f, 16,
                                      "Loading demo data", "Models...");
    o.model.emplace(dataFile::model);
    frame();
    setProgressCaption(o.progressBar, "Textures");
    frame();
    o.vubarTexture = GLWrapper::Texture::ofDataFile(dataFile::vubarPicture);
    setProgressCaption(o.progressBar, "Images...");
    frame();
    o.starTexture = GLWrapper::Texture::ofDataFile(dataFile::starPicture);
    frame();
    o.finalTexture = GLWrapper::Texture::ofDataFile(dataFile::finalPicture);
    frame();
    o.envmapTexture = GLWrapper::Texture::ofDataFile(dataFile::envmapPicture);
    frame();
    o.kelvoTexture = GLWrapper::Texture::ofDataFile(dataFile::kelvoPicture);
    setProgressCaption(o.progressBar, "Misc...");
    frame();
    frame();
    o.sceneTarget.emplace(RenderTarget::ofScreen());
    frame();
    o.glowTarget.emplace(128, 128);
    frame();
    setProgressCaption(o.progressBar, "Precalcing...");
    frame();
    frame();
    initStarField(o.starFieldA);
    initStarField(o.starFieldB);
    frame();
    frame();
    setProgressCaption(o.progressBar, "Music...");
    frame();
    // Into the back buffer that the last loading frame clears first.
    warmUpScenes();
    frame();
    return result;
}
