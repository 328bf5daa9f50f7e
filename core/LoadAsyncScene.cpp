/*
 * Runs a background scene load from a sequence that wakes at the end of each frame. The first
 * frame finds the label and the bar, then starts Loading(), which holds the new scene back, passes
 * the reported progress to ShowProgress() and lets the scene in once that answers true.
 * AsyncToJson() reads the same async operation for scripts.
 */
#include "core/LoadAsyncScene.h"

#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"

void LoadAsyncScene::Reflect(Platform::ClassBuilder<LoadAsyncScene>& c) {
  c.Field("nextSceneName", &LoadAsyncScene::nextSceneName)
      .Field("progress", &LoadAsyncScene::progress)
      .Field("slider", &LoadAsyncScene::slider)
      .Field("progressValue", &LoadAsyncScene::progressValue)
      .ReadOnly("async", "record", &LoadAsyncScene::AsyncToJson)
      .Op("ShowProgress", &LoadAsyncScene::ShowProgress);
}

void LoadAsyncScene::OnFirstFrame() {
  Platform::Log::Info("LoadAsyncScene");
  progress = Object().GetComponent<Platform::Text>();
  slider = GetEngine().FindFirst<Platform::Slider>();
  StartSequence(Loading());
}

Platform::Json LoadAsyncScene::AsyncToJson(const LoadAsyncScene& self) {
  const Platform::AsyncOperation* load = self.async.get();
  if (load == nullptr) return nullptr;
  return {{"sceneName", load->SceneName()},
          {"progress", load->Progress()},
          {"isDone", load->IsDone()},
          {"allowSceneActivation", load->AllowSceneActivation()}};
}

bool LoadAsyncScene::ShowProgress(float loadProgress) {
  // Loading reports 0.9 when only activation is left: that is full.
  float p = loadProgress < 0.9f ? loadProgress / 0.9f : 1.0f;
  progressValue = p;
  // The bar and the label are both optional: progressValue is already set, so the answer that lets
  // the scene in does not depend on them.
  if (Platform::Slider* bar = slider.Get()) bar->value = p;
  // The cast drops the fraction: a reported 0.3 makes p about 0.333 and shows "33 %".
  if (Platform::Text* label = progress.Get()) label->SetText(std::to_string(static_cast<int>(p * 100)) + " %");
  return progressValue >= 1;
}

Platform::Sequence LoadAsyncScene::Loading() {
  co_await Platform::EndOfFrame();
  async = GetEngine().LoadSceneAsync(nextSceneName);
  // Set before the first progress is read, so the scene waits until ShowProgress() has shown a
  // full bar.
  async->SetAllowSceneActivation(false);
  while (!async->IsDone()) {
    if (ShowProgress(async->Progress())) async->SetAllowSceneActivation(true);
    co_await Platform::EndOfFrame();
  }
}
