/*
 * Starts an endless yoyo tween along local x; isMoving is read only at creation, so later changes
 * do nothing.
 */
#include "character/Movable.h"

#include "platform/tween/Tween.h"

void Movable::Reflect(Platform::ClassBuilder<Movable>& c) {
  c.Field("isMoving", &Movable::isMoving).Field("moveTo", &Movable::moveTo);
}

void Movable::OnCreate() {
  if (!isMoving) return;
  Platform::Tween::LocalMoveX(Object(), moveTo, kLegSeconds).SetLoops(-1, Platform::LoopType::Yoyo);
}
