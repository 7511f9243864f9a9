#pragma once

#include <optional>

#include "frontend/view/ArtContext.h"
#include "frontend/view/RichText.h"

namespace longhaul::engine {
class Button;
class GameObject;
class Image;
class RawImage;
class Slider;
class Text;
class Toggle;
}  // namespace longhaul::engine

namespace longhaul::frontend {

// The look of everything a canvas is made of when it has no art of its own: cards and panels,
// images and bars, buttons, toggles, sliders and labels, all in the one palette.
class WidgetArt {
 public:
  static void Card(ArtContext& ctx, Box box, Rgba fill, float radius = 28);
  // The surface a panel or dialog shows: light, or dark when the scene made it dark.
  static Rgba SurfaceFor(const engine::GameObject& object);
  static void Surface(ArtContext& ctx, const engine::GameObject& object, Box box);
  static void Image(ArtContext& ctx, const engine::GameObject& object, const engine::Image& image, Box box);
  static void RawImage(ArtContext& ctx, const engine::RawImage& image, Box box);
  static void Button(ArtContext& ctx, const engine::GameObject& object, const engine::Button& button,
                     const engine::Text* caption, Box box);
  static void Toggle(ArtContext& ctx, const engine::GameObject& object, const engine::Toggle& toggle,
                     const engine::Text* caption, Box box);
  // A small box with a tick when on, its caption beside it, the pair centred in the box.
  static void Checkbox(ArtContext& ctx, const engine::GameObject& object, const engine::Toggle& toggle,
                       const engine::Text* caption, Box box);
  static void Slider(ArtContext& ctx, const engine::GameObject& object, const engine::Slider& slider, Box box);
  static void Label(ArtContext& ctx, const engine::Text& text, Box box, bool bold = false);
  static void Notice(ArtContext& ctx, const engine::Text* text, Box box);
  // A tank's readout: in the warning colour when low or empty, with a hint under its card that
  // says where the tank is refilled.
  static void FuelReadout(ArtContext& ctx, const engine::GameObject& object, const engine::Text& text, Box box);
  // Where a fuel readout's warning shows when its tank is low or empty (canvas units); none
  // while the tank is fine.
  static std::optional<Box> FuelWarningBox(const ArtContext& ctx, const engine::GameObject& object);
  static void Icon(ArtContext& ctx, std::string_view key, Box box, Rgba color);
  // Text in one style centred in a box (the window's own captions).
  static void Caption(ArtContext& ctx, std::string_view text, Box box, float size, Rgba color, bool bold = true,
                      TextAlign align = TextAlign::Center);
  // A button's colour before its state: its visual's accent, or its image's colour.
  static Rgba ButtonFill(const engine::GameObject& object);
  // The same, with the colours the scene set on the button's colour block.
  static Rgba ButtonFill(const engine::GameObject& object, const engine::Button& button);
  static Rgba DisabledFill(const engine::Button& button, Rgba fill);
  // Whether a button's caption says it waits for an advert to load ("LOADING...").
  static bool IsLoadingCaption(std::string_view text);
  // The caption of a button that is loading: a turning spinner and dots that walk.
  static void LoadingCaption(ArtContext& ctx, const engine::Text& caption, Box face, Rgba fill);
  // Ink on light surfaces, white on dark ones.
  static Rgba TextOn(Rgba surface);
  // The value a slider shows at a canvas x inside its box.
  static float SliderValueAt(const engine::Slider& slider, Box box, float x);
};

}  // namespace longhaul::frontend
