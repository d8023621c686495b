/*
 * Links components to their owners both ways: construction registers a child, and destruction
 * deletes the owned children before unregistering the component itself.
 */
#include "Component.h"

#include <algorithm>

namespace vcl {

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Owned components go first, newest first; they must not unlink from us.
    while (!FComponents.empty()) {
        TComponent* child = FComponents.back();
        FComponents.pop_back();
        child->FOwner = nullptr;
        delete child;
    }
    // A component deleted before its owner leaves the owner's list here; otherwise the owner would
    // delete it a second time.
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::Assign(const TObject*) {}

void TComponent::InsertComponent(TComponent* child) {
    FComponents.push_back(child);
    child->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* child) {
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), child), FComponents.end());
    child->FOwner = nullptr;
}

} // namespace vcl
