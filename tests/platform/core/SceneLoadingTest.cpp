/*
 * Follows scenes from request to replacement. A load only queues work; RunFrame builds the new
 * scene, tears down the old one and wakes the new, either within one frame or spread over several
 * for an asynchronous load. Three small scenes share one log, and Published shows through its
 * static pointer whether an instance is still alive. Objects marked to survive and copies made
 * from a template are checked for identity and waking order.
 */
#include "platform/core/Engine.h"
#include "support/Recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace citybus {
namespace {

using citybus::testing::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A behaviour published in a static field while it lives, as the game's single instances are.
class Published : public Behaviour {
public:
  static inline Published* instance = nullptr;
  void Awake() override { instance = this; }
  void OnDestroy() override {
    // Clears the pointer only if it is still this instance's, so an old one dying late cannot wipe
    // out its successor.
    if (instance == this) {
      instance = nullptr;
    }
  }
};

// A scene built in four parts, one part a frame when loaded asynchronously.
SceneBuild BuildInParts(Scene& scene, std::vector<std::string>& log) {
  for (int part = 1; part <= 4; ++part) {
    scene.CreateObject("Part" + std::to_string(part)).AddComponent<Recorder>(log, "part");
    // Yields 0.25, 0.5 and 0.75; after part four the coroutine simply ends, and that end marks the
    // build as complete.
    if (part < 4) {
      co_yield part / 4.0f;
    }
  }
}

class SceneLoadingTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine.Scenes().Register(0, "First", [&](Scene& scene) {
      scene.CreateObject("Holder").AddComponent<Published>();
      scene.CreateObject("Keeper").AddComponent<Recorder>(log, "first");
    });
    engine.Scenes().Register(1, "Second", [&](Scene& scene) {
      scene.CreateObject("Marker").AddComponent<Recorder>(log, "second");
    });
    // Passes a coroutine on instead of being one, so the coroutine's references lead to the scene
    // and the log themselves, not to captures kept inside this lambda.
    engine.Scenes().Register(2, "Parts", [&](Scene& scene) { return BuildInParts(scene, log); });
  }
  void Frame() { engine.RunFrame(0.02); }
  std::string Active() const {
    const Scene* scene = engine.Scenes().ActiveScene();
    return scene == nullptr ? "" : scene->Name();
  }

  std::vector<std::string> log;
  Engine engine;
};

TEST_F(SceneLoadingTest, LoadReplacesTheSceneAtTheNextFrame) {
  engine.Scenes().LoadScene("First");
  EXPECT_EQ(Active(), "") << "nothing happens before the frame";
  Frame();
  EXPECT_EQ(Active(), "First");
  ASSERT_NE(Published::instance, nullptr);

  engine.Scenes().LoadScene(1);
  EXPECT_EQ(Active(), "First");
  log.clear();
  Frame();
  EXPECT_EQ(Active(), "Second");
  // Only the first four entries matter, as the same frame goes on to Start and the updates. The
  // old scene is fully gone before the new one wakes.
  EXPECT_THAT(std::vector<std::string>(log.begin(), log.begin() + 4),
              ElementsAre("first:OnDisable", "first:OnDestroy", "second:Awake", "second:OnEnable"));
  EXPECT_EQ(Published::instance, nullptr) << "published instances die with their scene";
  EXPECT_EQ(engine.Scenes().Find("Keeper"), nullptr);
}

TEST_F(SceneLoadingTest, AsyncLoadReportsProgressAndHoldsUntilAllowed) {
  engine.Scenes().LoadScene(0);
  Frame();
  auto load = engine.Scenes().LoadSceneAsync(2);
  // Must be set before the frame that would complete the load; otherwise the scene activates by
  // itself.
  load->allowSceneActivation = false;
  EXPECT_FLOAT_EQ(load->Progress(), 0.0f);

  std::vector<float> progress;
  for (int i = 0; i < 6; ++i) {
    Frame();
    progress.push_back(load->Progress());
    EXPECT_FALSE(load->IsDone());
    EXPECT_EQ(Active(), "First") << "the old scene plays on while the new one builds";
  }
  const auto near = [](float v) { return ::testing::FloatNear(v, 1e-6f); };
  // Building counts for 0.9 of the progress: one part of four gives 0.25 * 0.9 = 0.225. The value
  // then rests at 0.9 until activation is allowed, and only a finished load reports 1.
  EXPECT_THAT(progress, ElementsAre(near(0.225f), near(0.45f), near(0.675f), near(0.9f), near(0.9f),
                                    near(0.9f)));
  EXPECT_THAT(std::count(log.begin(), log.end(), "part:Awake"), 0) << "nothing wakes early";

  load->allowSceneActivation = true;
  Frame();
  EXPECT_TRUE(load->IsDone());
  EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
  EXPECT_EQ(Active(), "Parts");
  EXPECT_EQ(std::count(log.begin(), log.end(), "part:Awake"), 4);
}

TEST_F(SceneLoadingTest, UnknownSceneIsRefusedAndTheGameGoesOn) {
  engine.Scenes().LoadScene(0);
  Frame();
  engine.Scenes().LoadScene(9);
  engine.Scenes().LoadScene("Nowhere");
  // The two plain loads have no handle to report through; this one does, and it must end as
  // failed, not done. None of the three may unload the running scene.
  auto load = engine.Scenes().LoadSceneAsync("Nowhere");
  Frame();
  EXPECT_TRUE(load->Failed());
  EXPECT_FALSE(load->IsDone());
  EXPECT_EQ(Active(), "First");
}

TEST_F(SceneLoadingTest, ObjectsMarkedToSurviveOutliveLoads) {
  engine.Scenes().LoadScene(0);
  Frame();
  SceneObject* holder = engine.Scenes().Find("Holder");
  ASSERT_NE(holder, nullptr);
  // Moves the object into the persistent scene without copying it, so the pointer and the
  // published instance must still match after two loads.
  engine.Scenes().DontDestroyOnLoad(*holder);
  engine.Scenes().LoadScene(1);
  Frame();
  engine.Scenes().LoadScene(2);
  Frame();
  EXPECT_EQ(engine.Scenes().Find("Holder"), holder);
  EXPECT_EQ(Published::instance, holder->GetComponent<Published>());
  EXPECT_EQ(&holder->GetScene(), &engine.Scenes().PersistentScene());
}

TEST_F(SceneLoadingTest, TemplateCopyWakesOnlyWhenTheWholeTreeIsBuilt) {
  engine.Scenes().LoadScene(1);
  Frame();
  // The behaviour looks for a part added after it: it must find it when it wakes.
  struct Finder : Behaviour {
    bool foundWheel = false;
    void Awake() override { foundWheel = Object().FindChild("Wheel") != nullptr; }
  };
  // Finder is added before the wheel exists, so waking it inside AddComponent would leave
  // foundWheel false. Instantiate has to wait until this function returns and then wake the tree
  // before handing it back, as the checks below run no frame.
  const Template bus{"Bus", [](SceneObject& root) {
                       root.AddComponent<Finder>();
                       root.GetScene().CreateObject("Wheel", &root);
                     }};
  SceneObject& first = engine.Scenes().Instantiate(bus);
  SceneObject& second = engine.Scenes().Instantiate(bus);
  EXPECT_TRUE(first.GetComponent<Finder>()->foundWheel);
  EXPECT_NE(&first, &second);
  EXPECT_NE(first.FindChild("Wheel"), second.FindChild("Wheel")) << "each copy is fresh";
}

} // namespace
} // namespace citybus
