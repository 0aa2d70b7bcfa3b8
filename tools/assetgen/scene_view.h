// The model scene's camera and placement as the show sets them up
// (perspective 65 degrees, aspect 1.333, near 1, far 1900; eye (400, 200, 100)
// looking at the origin; rotate 80 about y, 260 about x, translate (50, 0, 110),
// spin about z), for sizing the model and checking that it stays in view.
#pragma once

struct ScenePoint {
    double ndcX, ndcY; // normalised device coordinates, -1..1 inside the view
    double eyeDepth;   // distance in front of the eye along the view axis (near plane at 1)
};

// The whole transform for one spin angle (degrees about the model's z axis).
class ModelSceneView {
  public:
    explicit ModelSceneView(double spinDegrees);
    ScenePoint project(double x, double y, double z) const;

  private:
    double modelView[3][4];
};

// The spin angle at the model scene's time argument (milliseconds), as the
// show computes it: 70 degrees per second.
double sceneSpinDegrees(int timeMs);
