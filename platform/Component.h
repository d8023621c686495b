// Base classes of the component model: objects, owned components, callbacks.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vcl {

class TObject {
public:
    virtual ~TObject() = default;
};

// A callback that receives the sender. Bind it to an object with a lambda
// that captures it, or with Bind(obj, &Class::Method).
class TNotifyEvent {
public:
    TNotifyEvent() = default;
    template <class F> TNotifyEvent(F f) : FCode(std::move(f)) {}
    template <class C> static TNotifyEvent Bind(C* object, void (C::*method)(TObject*)) {
        return TNotifyEvent([object, method](TObject* sender) { (object->*method)(sender); });
    }
    explicit operator bool() const { return static_cast<bool>(FCode); }
    void operator()(TObject* sender) const { FCode(sender); }

private:
    std::function<void(TObject*)> FCode;
};

// A component has an owner that destroys it together with itself, and a name.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    const std::string& Name() const { return FName; }
    void SetName(const std::string& name) { FName = name; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const { return FComponents.at(index); }

    // Copies another object's settings; the base copies nothing.
    virtual void Assign(const TObject* source);

private:
    void InsertComponent(TComponent* child);
    void RemoveComponent(TComponent* child);

    TComponent* FOwner = nullptr;
    std::string FName;
    std::vector<TComponent*> FComponents;
};

} // namespace vcl
