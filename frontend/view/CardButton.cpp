/*
 * Draws one button of a card and registers its tap area with the SceneView in the same pass, both
 * under one enlarging placement when a compact screen would show it too small for a finger.
 */
#include "frontend/view/CardButton.h"

#include <algorithm>

#include "frontend/view/PainterPalette.h"
#include "frontend/view/WidgetArt.h"

namespace longhaul::frontend {

bool CardHovered(const ArtContext& ctx, const SceneView& view, Box b) {
  return ctx.input.mouse && b.Contains(view.ToLocal(*ctx.input.mouse));
}

void CardButton::Draw(ArtContext& ctx, SceneView& view, Box box, const std::string& caption, Rgba fill,
                      const std::function<void()>& action) const {
  using namespace palette;
  Painter& p = ctx.painter;
  float grow = 1;
  if (ctx.screen && ctx.screen->compact()) {
    const float px = std::min(box.w, box.h) * view.Scale() * ctx.screen->unitPx();
    if (px > 0 && px < ScreenLayout::kMinTouch) grow = ScreenLayout::kMinTouch / px;
  }
  // Scaling alone would shift the centre, and the offset puts it back: with cx 100 and grow 1.5,
  // 150 - 50 = 100.
  if (grow > 1) view.PushPlacement(ctx, {box.cx() * (1 - grow), box.cy() * (1 - grow), grow});
  const bool idle = greyWithoutAction && !action;
  if (idle) fill = kDisabled;
  if (!idle && CardHovered(ctx, view, box)) fill = Lighten(fill, 0.1f);
  const float radius = std::min(box.h / 2, kButtonRadius + 6);
  const float lip = std::min(8.0f, box.h * 0.08f);
  p.FillShadow({box.x + 4, box.y + 8, box.w - 8, box.h - 4}, radius, 14, Rgba{0x10, 0x18, 0x30, 0x30});
  // Starts lip units lower than the face and ends at the box's foot, so a darker edge shows below.
  p.FillRoundedRect({box.x, box.y + lip, box.w, box.h - lip}, radius, Darken(fill, 0.22f));
  const Box face{box.x, box.y, box.w, box.h - lip};
  p.FillGradient(face, radius, Lighten(fill, 0.12f), fill);
  WidgetArt::Caption(ctx, caption, face, captionSize, WidgetArt::TextOn(fill));
  if (action) view.AddAction(box, action, caption);
  if (grow > 1) view.PopPlacement(ctx);
}

}  // namespace longhaul::frontend
