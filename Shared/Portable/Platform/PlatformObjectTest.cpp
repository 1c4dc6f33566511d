/*
 * Tests of the reference counting in the platform layer. A probe object records its own
 * destruction, which shows when the last reference goes: through raw CFRetain and CFRelease,
 * through AutoRef copies, moves, assignments, Detach and Reset, and under retains and releases
 * from several threads at once. The holder tests check CFGetRetainCount after each step, so each
 * expectation states how many references are live at that point.
 */
#include "Platform/PlatformObject.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Platform/PlatformString.h"
#include "Platform/PlatformValues.h"

namespace {

// Counts its destructions, so that tests see when the last reference went.
class Probe : public PlatformObject {
 public:
  static constexpr Kind kKind = Kind::kBoolean;
  explicit Probe(int* destroyed) : PlatformObject(kKind), destroyed_(destroyed) {}

 protected:
  // This runs only from the last CFRelease, so the counter rises once per probe however many
  // references it had.
  ~Probe() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

TEST(PlatformObjectTest, LastReleaseDestroysTheObject) {
  int destroyed = 0;
  AutoRef<Probe> first = MakePlatformObject<Probe>(&destroyed);
  const Probe* object = first.Get();
  EXPECT_EQ(CFGetRetainCount(object), 1);

  EXPECT_EQ(CFRetain(object), object);
  EXPECT_EQ(CFGetRetainCount(object), 2);
  // Gives up the reference CFRetain added, taking the count from 2 back to 1; the holder's
  // reference keeps the probe alive.
  CFRelease(object);
  EXPECT_EQ(destroyed, 0);

  first.Reset();
  EXPECT_EQ(destroyed, 1);
  // Null is accepted everywhere.
  EXPECT_EQ(CFRetain(nullptr), nullptr);
  CFRelease(nullptr);
  EXPECT_EQ(CFGetRetainCount(nullptr), 0);
}

TEST(PlatformObjectTest, HoldersOwnExactlyOneReferenceEach) {
  int destroyed = 0;
  {
    AutoRef<Probe> a = MakePlatformObject<Probe>(&destroyed);
    const Probe* object = a.Get();
    {
      const AutoRef<Probe> copy(a);  // a reference of its own
      EXPECT_EQ(copy.Get(), object);
      EXPECT_EQ(CFGetRetainCount(object), 2);
    }
    EXPECT_EQ(CFGetRetainCount(object), 1);

    AutoRef<Probe> moved(std::move(a));  // hands over; no new reference
    EXPECT_FALSE(a);
    EXPECT_EQ(CFGetRetainCount(object), 1);

    AutoRef<Probe> assigned;
    assigned = moved;
    EXPECT_EQ(CFGetRetainCount(object), 2);
    AutoRef<Probe>& alias = assigned;
    // The alias makes this a self-assignment, which the operator's this != &other check turns into
    // nothing, so the count stays 2.
    assigned = alias;  // self-assignment keeps the count
    EXPECT_EQ(CFGetRetainCount(object), 2);
    assigned = std::move(alias);
    EXPECT_EQ(CFGetRetainCount(object), 2);

    // Detach leaves the count at 2: the reference moves to the raw pointer, and CFRelease must
    // then give it up by hand.
    const Probe* detached = assigned.Detach();
    EXPECT_FALSE(assigned);
    EXPECT_EQ(CFGetRetainCount(detached), 2);
    CFRelease(detached);

    const AutoRef<Probe> retaining = AutoRef<Probe>::Retaining(object);
    EXPECT_EQ(CFGetRetainCount(object), 2);

    // A new reference replaces the old one, which is released.
    int otherDestroyed = 0;
    AutoRef<Probe> replaced = MakePlatformObject<Probe>(&otherDestroyed);
    // replaced releases its own probe, which had one reference and so is destroyed, and takes over
    // moved's reference. The first probe still has two references, in retaining and replaced, and
    // both go at the closing brace.
    replaced.Reset(moved.Detach());
    EXPECT_EQ(otherDestroyed, 1);
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(PlatformObjectTest, CastChecksTheKind) {
  const AutoRef<PlatformString> string = MakePlatformObject<PlatformString>(u"x");
  const CFTypeRef object = string.Get();
  EXPECT_EQ(PlatformCast<PlatformString>(object), string.Get());
  EXPECT_EQ(PlatformCast<PlatformData>(object), nullptr);
  EXPECT_EQ(PlatformCast<PlatformString>(nullptr), nullptr);

  // A holder of a derived class converts to one of the base by handing over.
  AutoRef<PlatformObject> base = MakePlatformObject<PlatformData>(ConstData("ab"));
  EXPECT_EQ(base->GetKind(), PlatformObject::Kind::kData);
}

TEST(PlatformObjectTest, ConcurrentRetainAndReleaseDestroyOnce) {
  int destroyed = 0;
  AutoRef<Probe> shared = MakePlatformObject<Probe>(&destroyed);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The threads capture the raw pointer, not the holder. shared keeps its reference until after
    // the joins, so the count never reaches 0 while they run, and each Retaining and release pair
    // only moves it between 1 and at most 5.
    threads.emplace_back([object = shared.Get()] {
      for (int i = 0; i < 100000; ++i) {
        const AutoRef<Probe> copy = AutoRef<Probe>::Retaining(object);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(CFGetRetainCount(shared), 1);
  shared.Reset();
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
