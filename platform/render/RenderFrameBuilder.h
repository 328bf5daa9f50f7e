#pragma once

#include "platform/render/RenderFrame.h"

namespace Platform {

class Engine;

// Fills a frame from what the scenes hold now: the main camera, the sky, every
// shown renderer, then the shown canvases' images and texts in drawing order
// (a canvas from back to front, each object before its children). Only run
// when the backend wants frames.
class RenderFrameBuilder {
 public:
  static void Build(Engine& engine, RenderFrame& frame);
  // Translation, rotation and scale, applied scale first.
  static Matrix4 WorldMatrix(const Vec3& position, const Quat& rotation, const Vec3& scale);
};

}  // namespace Platform
