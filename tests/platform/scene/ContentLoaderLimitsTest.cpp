/*
 * Feeds the content loader JSON that parses but has the wrong shape or nests too deep, and expects
 * reported errors instead of exceptions. Each text is written to a temporary folder that also
 * serves as the loader's content folder, so one file can place another by name.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/diagnostics/Log.h"
#include "platform/scene/ContentLoader.h"
#include "platform/scene/Engine.h"
#include "support/TempDir.h"

using namespace Platform;

namespace {

struct ContentLimits : ::testing::Test {
  TempDir content;
  Engine engine{EngineOptions{{}, 7, true, {}}};

  void SetUp() override {
    Log::SetEchoToStderr(false);
    Log::TakeLines();
  }
  void TearDown() override { Log::SetEchoToStderr(true); }

  std::filesystem::path Write(const std::string& name, const std::string& text) {
    std::ofstream(content.Path() / name) << text;
    return content.Path() / name;
  }
};

// Each used to throw out of the loader and end the game.
TEST_F(ContentLimits, FilesOfTheWrongShapeAreReportedNotThrown) {
  const char* files[] = {"6", "[1, 2]", "\"scene\"", "null", R"({"name": 5})", R"({"templates": "Level.json"})",
                         R"({"objects": [{"instance": "named.json"}]})"};
  // Placed by the last text in the list, so the bad name sits one file below the one being loaded.
  Write("named.json", R"({"name": ["not", "a", "string"]})");
  for (const char* text : files) {
    SCOPED_TRACE(text);
    const std::filesystem::path file = Write("file.json", text);
    // A new loader for each text keeps errors from an earlier one out of the check below.
    ContentLoader loader(engine, content.Path());
    EXPECT_NO_THROW(loader.LoadScene(file));
    EXPECT_NO_THROW(loader.LoadTemplate(file));
    EXPECT_FALSE(loader.Errors().empty());
  }
}

TEST_F(ContentLimits, ChildrenNestedTooDeepAreLeftOutWithAReport) {
  constexpr int kDepth = 20000;
  std::string text = R"({"objects": [)";
  // Each level opens an object and an array, and the next loop closes both equally often, so depth
  // is the only thing wrong.
  for (int i = 0; i < kDepth; ++i) text += R"({"name": "n", "children": [)";
  for (int i = 0; i < kDepth; ++i) text += "]}";
  text += "]}";
  ContentLoader loader(engine, content.Path());
  EXPECT_FALSE(loader.LoadScene(Write("deep.json", text)));
  ASSERT_FALSE(loader.Errors().empty());
  EXPECT_NE(loader.Errors().front().find("nest more than 100 deep"), std::string::npos) << loader.Errors().front();
  // One "n" and 99 more make a path of 100 names, the deepest level allowed.
  std::string path = "n";
  for (int i = 1; i < 100; ++i) path += "/n";
  EXPECT_NE(engine.FindByPath(path), nullptr) << "what fits is built";
}

}  // namespace
