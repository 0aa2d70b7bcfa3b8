# One demo time (ms) inside each of the schedule's twelve windows, the last
# being the show's last frame: the stills that show every scene once, and
# what each shows. Sourced by the tests that capture them.
# shellcheck disable=SC2034 # used by the scripts that source this file
scene_stills=(2000 4600 6600 10000 14000 20000 24000 30600 42000 45600 50000 58000 62000)
# shellcheck disable=SC2034
scene_names=("title split" "star field" "stars, colour bars" "stars, scan strips"
    "stars, strips, bars" "picture" "picture, smear wipe" "outline, spectrum bars"
    "closing picture" "title picture" "stars, colour rays" "model with glow" "model, last frame")
