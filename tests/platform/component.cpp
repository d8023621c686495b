// Ownership of components and the notification callback.
#include "platform/Component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;

namespace {

// Writes its name into a shared log when it is destroyed.
class Probe : public TComponent {
public:
    Probe(TComponent* owner, std::string name, std::vector<std::string>& log) : TComponent(owner), FLog(log) {
        SetName(std::move(name));
    }
    ~Probe() override { FLog.push_back(Name()); }

private:
    std::vector<std::string>& FLog;
};

} // namespace

TEST(TComponent, OwnerDestroysWhatItOwnsNewestFirst) {
    std::vector<std::string> log;
    auto* root = new Probe(nullptr, "root", log);
    auto* a = new Probe(root, "a", log);
    new Probe(root, "b", log);
    new Probe(a, "a1", log); // grandchild goes with its owner
    ASSERT_EQ(root->ComponentCount(), 2);
    EXPECT_EQ(root->Components(0), a);
    EXPECT_EQ(a->Owner(), root);
    EXPECT_EQ(root->Owner(), nullptr);
    delete root;
    EXPECT_EQ(log, (std::vector<std::string>{"root", "b", "a", "a1"}));
}

TEST(TComponent, DestroyedChildUnlinksFromItsOwner) {
    std::vector<std::string> log;
    {
        TComponent owner(nullptr);
        auto* a = new Probe(&owner, "a", log);
        auto* b = new Probe(&owner, "b", log);
        new Probe(&owner, "c", log);
        delete b;
        ASSERT_EQ(owner.ComponentCount(), 2);
        EXPECT_EQ(owner.Components(0), a);
        EXPECT_EQ(owner.Components(1)->Name(), "c");
        delete a;
        EXPECT_EQ(owner.ComponentCount(), 1);
    } // the owner frees only "c"; a second delete of a or b would show under the sanitizers
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c"}));
}

TEST(TNotifyEvent, EmptyBoundAndLambda) {
    struct Listener {
        std::vector<TObject*> senders;
        void Changed(TObject* sender) { senders.push_back(sender); }
    } listener;
    TComponent sender(nullptr);

    TNotifyEvent none;
    EXPECT_FALSE(none);
    TNotifyEvent bound = TNotifyEvent::Bind(&listener, &Listener::Changed);
    ASSERT_TRUE(bound);
    bound(&sender);
    TNotifyEvent copy = bound; // a copy stays bound to the same object
    copy(nullptr);
    EXPECT_EQ(listener.senders, (std::vector<TObject*>{&sender, nullptr}));

    int calls = 0;
    TNotifyEvent lambda([&](TObject*) { ++calls; });
    lambda(&sender);
    EXPECT_EQ(calls, 1);
}
