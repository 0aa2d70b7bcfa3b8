// The model scene's camera and placement as the show sets them up
// (effects/model_scene_camera.h), evaluated in double precision for sizing
// the model and checking that it stays in view.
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
