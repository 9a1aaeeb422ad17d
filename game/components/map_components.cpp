// Constructors and pointer wiring of the map components.
#include "game/components/map_components.h"

#include "engine/input/pointer_event_kind.h"
#include "framework/modules/input/triggerable.h"

namespace Veltra::Components {

// Seeds a city's connection flags and gives the drag and hover signals' addresses to a
// Triggerable, the route by which pointer events reach listeners. Both wiring methods run at
// component creation and do nothing when the trigger is null.
CCity::CCity() {
    // Exactly these three entries, in this order.
    for (ResourceType type : {ResourceType::Electricity, ResourceType::Food, ResourceType::Water}) {
        ResourceTypesConnected[type].SetValue(false);
    }
}

void CDraggable::OnComponentCreation() {
    if (_trigger == nullptr) {
        return;
    }
    using Kind = Engine::PointerEventKind;
    _trigger->SetTrigger(Kind::BeginDrag, &OnDragStarted);
    _trigger->SetTrigger(Kind::Drag, &OnDragged);
    _trigger->SetTrigger(Kind::EndDrag, &OnDragEnded);
}

void CHoverable::OnComponentCreation() {
    if (Trig == nullptr) {
        return;
    }
    using Kind = Engine::PointerEventKind;
    // Trig is read here and not again, so one assigned after creation stays unwired.
    Trig->SetTrigger(Kind::PointerEnter, &OnMouseEnter);
    Trig->SetTrigger(Kind::PointerExit, &OnMouseExit);
}

}  // namespace Veltra::Components
