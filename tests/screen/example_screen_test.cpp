// The example application in a real terminal, from its first run on.
#include <gtest/gtest.h>

#include <filesystem>

#include "term.h"

using namespace keys;

namespace fs = std::filesystem;

TEST(ExampleScreen, MenuMessagesStandApartAndEnterAsksBeforeLeaving) {
  Term t;
  for (const auto& e : fs::directory_iterator(fs::path(__FILE__).parent_path() / "../../examples"))
    fs::copy(e.path(), t.dir);
  t.Start({"menu"});
  ASSERT_TRUE(t.WaitFor("CREATE asks for its fields"));
  t.Send("NAME,C,20" + Enter + "PHONE,C,15" + Enter + "CITY,C,15" + Enter + Enter);
  ASSERT_TRUE(t.WaitRow(11, "          Your choice:"));
  // A message of the menu stands on a line of its own.
  t.Send("e");
  ASSERT_TRUE(t.WaitRow(13, "          BOOK.CSV written."));
  EXPECT_EQ(t.Row(11), "          Your choice:");
  ASSERT_TRUE(t.WaitFor("Press a key to go back to the menu."));
  t.Send("x");
  ASSERT_TRUE(t.WaitRow(11, "          Your choice:"));
  // Enter is no choice: the menu says so and asks; N goes back to it.
  t.Send(Enter);
  ASSERT_TRUE(t.WaitRow(13, "          That key is no choice. Leave the address book? (Y/N)"));
  t.Send("n");
  ASSERT_TRUE(t.WaitRow(13, ""));
  ASSERT_TRUE(t.WaitRow(11, "          Your choice:"));
  // The name to find is asked for with a blank after the colon.
  t.Send("f");
  ASSERT_TRUE(t.WaitFor("Name (or its start): :"));
  t.Send("be" + Enter);
  ASSERT_TRUE(t.WaitFor("00002  Berg, Anton          555-0117        Bergen"));
  t.Send("x");
  ASSERT_TRUE(t.WaitRow(11, "          Your choice:"));
  t.Send("q");
  ASSERT_TRUE(t.WaitFor("Goodbye."));
  EXPECT_EQ(t.WaitExit(), 0);
}
