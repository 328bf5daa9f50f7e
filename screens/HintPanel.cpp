/*
 * Shows one message at a time in a box built from code. Show builds the canvas, box and label on
 * first use, restarts the pop, sets the fitting for the message's length and then puts in the
 * text. BuildUi leaves its results in four references, and the later steps work only through
 * those. The horizontal fit is set anew for each message, so a short one after a long one gets a
 * narrow box again.
 */
#include "screens/HintPanel.h"

#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace {

constexpr int kSortingOrder = 20000;
// The canvas scales with the screen from this size, so the font size and box width here are in its
// units, not in screen pixels.
constexpr Platform::Vec2 kReferenceResolution{640, 1136};
constexpr Platform::Color kBoxColor{0.3962264f, 0.25979f, 0.25979f, 1};
constexpr int kFontSize = 30;
// Longer messages (in UTF-16 units) get a box of fixed width and wrap.
constexpr std::size_t kLongestFitted = 17;
constexpr float kLongBoxWidth = 500;
// Both the scale the pop starts from and the one it shrinks back to before hiding.
constexpr float kSmall = 0.5f;

}  // namespace

void HintPanel::Reflect(Platform::ClassBuilder<HintPanel>& c) {
  c.Field("ImageBox", &HintPanel::ImageBox)
      .Field("text", &HintPanel::text)
      .Field("ImageTer", &HintPanel::ImageTer)
      .Field("TextTer", &HintPanel::TextTer)
      .Op("Show", &HintPanel::Show);
}

void HintPanel::BuildUi() {
  Platform::Engine& engine = GetEngine();
  Platform::SceneObject* cansas = engine.CreateObject("Cansas", &GetNode());
  Platform::RectNode::Ensure(*cansas);
  cansas->AddComponent<Platform::Canvas>()->sortingOrder = kSortingOrder;
  auto* scaler = cansas->AddComponent<Platform::CanvasScaler>();
  scaler->uiScaleMode = Platform::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = kReferenceResolution;

  Platform::SceneObject* box = engine.CreateObject("Image", &cansas->GetNode());
  Platform::RectNode* boxRect = Platform::RectNode::Ensure(*box);
  auto* group = box->AddComponent<Platform::VerticalLayoutGroup>();
  group->padding = {10, 10, 5, 5};
  auto* boxFitter = box->AddComponent<Platform::ContentSizeFitter>();
  // The box takes its preferred size from the layout group, which is the label plus the padding,
  // so it follows the text without being measured here.
  boxFitter->horizontalFit = boxFitter->verticalFit = Platform::FitMode::PreferredSize;
  auto* image = box->AddComponent<Platform::Image>();
  image->color = kBoxColor;
  image->SetSprite("out_ui_kuang");
  // Slicing keeps the sprite's border from stretching as the box changes size.
  image->type = Platform::ImageType::Sliced;
  boxRect->SetAnchoredPosition({0, 0});
  ImageBox = box;
  ImageTer = boxFitter;

  Platform::SceneObject* label = engine.CreateObject("Text", &box->GetNode());
  Platform::RectNode* labelRect = Platform::RectNode::Ensure(*label);
  auto* words = label->AddComponent<Platform::Text>();
  words->font = "Arial.ttf";
  words->fontSize = kFontSize;
  words->alignment = Platform::TextAnchor::MiddleCenter;
  auto* labelFitter = label->AddComponent<Platform::ContentSizeFitter>();
  labelFitter->horizontalFit = labelFitter->verticalFit = Platform::FitMode::PreferredSize;
  labelRect->SetAnchoredPosition({0, 0});
  text = words;
  TextTer = labelFitter;
}

void HintPanel::Pop(Platform::SceneObject& box) {
  // A pop left over from the previous message would otherwise shrink and hide the box in the
  // middle of this one.
  Platform::Tween::KillTweensOf(box);
  box.SetActive(true);
  box.GetNode().SetLocalScale({kSmall, kSmall, kSmall});
  // The callbacks hold this reference instead of the raw pointer, since the box may be destroyed
  // before they run.
  Platform::ObjectRef target(&box);
  // OutBack overshoots full size a little before settling. This takes 1 s, and its completion
  // starts the 0.5 s shrink, which gives the 1.5 s in all.
  Platform::Tween::Scale(box, Platform::Vec3::One(), 1)
      .SetEase(Platform::Ease::OutBack)
      .SetRealTime()
      .OnComplete([target] {
        Platform::Tween::Scale(target, kSmall, 0.5f).SetEase(Platform::Ease::InQuad).SetRealTime().OnComplete([target] {
          if (Platform::SceneObject* shown = target.Get()) shown->SetActive(false);
        });
      });
}

void HintPanel::FitTo(const std::string& s) {
  // 17 units still fit on one line and 18 wrap. A common Chinese character counts as one unit,
  // most emoji as two or more.
  bool isLong = Platform::Utf8::Utf16Length(s) > kLongestFitted;
  Platform::FitMode fit = isLong ? Platform::FitMode::Unconstrained : Platform::FitMode::PreferredSize;
  // Only the horizontal fit changes; the vertical one stays at the preferred size, so a wrapped
  // message can grow in height.
  if (Platform::ContentSizeFitter* boxFitter = ImageTer.Get()) boxFitter->horizontalFit = fit;
  if (Platform::ContentSizeFitter* labelFitter = TextTer.Get()) labelFitter->horizontalFit = fit;
  if (!isLong) return;
  if (Platform::RectNode* boxRect = ImageBox->GetComponent<Platform::RectNode>()) {
    boxRect->sizeDelta = {kLongBoxWidth, boxRect->Size().y};
  }
}

void HintPanel::Show(const std::string& s) {
  // BuildUi sets ImageBox, which is why the box is used without a null check below and in FitTo.
  if (!ImageBox) BuildUi();
  Platform::SceneObject* box = ImageBox.Get();
  Pop(*box);
  FitTo(s);
  if (Platform::Text* label = text.Get()) {
    label->text = s;
  } else {
    Platform::Log::Error("HintPanel: its text is gone; \"" + s + "\" is not shown");
  }
}
