// Memory files: exact bytes written by SAVE, and what RESTORE makes of good and bad files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "shell/shell.h"
#include "support/misc.h"
#include "testutil.h"
#include "vm/memfile.h"
#include "vm/opcodes.h"
#include "vm/values.h"
#include "vm/vars.h"

namespace {

// Builds the string byte by byte, so zero bytes are kept; a string literal converted to
// std::string would end at the first one.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

// Names take a fixed 11 bytes in the file, filled up with zero bytes; resize would also cut a
// longer name.
std::string NameField(const std::string& n) {
  std::string f = n;
  f.resize(11, '\0');
  return f;
}

// Variables and error state are global, so they are cleared before and after a test, and the
// TempDir member gives each test a folder of its own for its files.
struct MemFile : ::testing::Test {
  TempDir dir;
  void SetUp() override {
    VarClear();
    errnum = 0;
    errmsg.reset();
  }
  void TearDown() override {
    VarClear();
    errnum = 0;
    errmsg.reset();
  }
  // Lists the names in table order, which the tests compare because RESTORE changes it.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (int i = 0; i < VarCount(); i++) out.push_back(*VarName(i));
    return out;
  }
  // Runs a handler on three operands as the compiled code pushes them.
  int RunOp(int (*op)(int, Stack&), const std::string& fn, const std::string& pat, const std::string& flag) {
    // Calls the handler directly with a depth of 3: file name, pattern, and the flag that selects
    // matching names (-1) or the others (0).
    Stack stk = NewStack(10);
    stk[0] = fn;
    stk[1] = pat;
    stk[2] = flag;
    return op(3, stk);
  }
};

// Three records and an end byte: 22 bytes for X, 17 for FLAG, 19 for NAME and 1 for the end make
// 59. The cut files further down are measured from these lengths.
const std::string kVars59 = NameField("X") + Bytes({0xCE, 0x0A, 0x16, 0x64, 0x00, 0x40, 0x50, 0, 0, 0, 0}) +
                            NameField("FLAG") + Bytes({0xCC, 0x00, 0x02, 0x64, 0x00, 0xFF}) +
                            NameField("NAME") + Bytes({0xC3, 0x02, 0x16, 0x64, 0x00, 0x02, 'H', 'I'}) +
                            Bytes({0x1A});

}  // namespace

TEST_F(MemFile, SaveWritesTheRecordsExactly) {
  ASSERT_EQ(PutV("X", 0, 0, "5,N,10,0"), 0);
  ASSERT_EQ(PutV("FLAG", 0, 0, kTrue), 0);
  ASSERT_EQ(PutV("NAME", 0, 0, "\"HI\""), 0);
  // The result -3 corresponds to the three operands, and the bare name VARS gets the extension
  // .mem.
  EXPECT_EQ(RunOp(OpMSave, "VARS", "*", "-1"), -3);
  EXPECT_EQ(errnum, 0);
  std::string f = ReadFile("VARS.mem");
  EXPECT_EQ(f.size(), 59u);
  EXPECT_TRUE(f == kVars59);
}

TEST_F(MemFile, RestoreGivesTheVariablesBackAfterOthers) {
  WriteFile("VARS.mem", kVars59);
  ASSERT_EQ(PutV("NAME", 0, 0, "\"OLD\""), 0);
  ASSERT_EQ(PutV("KEEP", 0, 0, "3,N,10,0"), 0);
  EXPECT_EQ(RunOp(OpRestore, "VARS", "*", "-1"), -3);
  EXPECT_EQ(errnum, 0);
  // NAME existed before KEEP but is now last: a restored variable replaces the old one and is
  // added at the end, in file order.
  EXPECT_EQ(Names(), (std::vector<std::string>{"KEEP", "X", "FLAG", "NAME"}));
  // A restored number comes back in exponent form, with the length and decimals it was saved with.
  EXPECT_EQ(GetV("X", 0, 0), " 5.000000000000000e+00,N,10,0");
  EXPECT_EQ(GetV("FLAG", 0, 0), kTrue);
  EXPECT_EQ(GetV("NAME", 0, 0), "\"HI\"");
  EXPECT_EQ(fmtExpr(GetV("X", 0, 0)), "         5");
}

TEST_F(MemFile, RestoreTakesOnlyTheSelection) {
  struct Case {
    const char* pattern;
    const char* flag;
    std::vector<std::string> names;
    const char* name;  // NAME afterwards
    const char* x;     // X afterwards
  } cases[] = {
      {"f*", "-1", {"NAME", "X", "FLAG"}, "\"OLD\"", " 1.000000000000000e+00,N,10,0"},  // the pattern is upper-cased
      {"F*", "0", {"X", "NAME"}, "\"HI\"", " 5.000000000000000e+00,N,10,0"},
      {"NAME", "-1", {"X", "NAME"}, "\"HI\"", " 1.000000000000000e+00,N,10,0"},
      {"*", "-1", {"X", "FLAG", "NAME"}, "\"HI\"", " 5.000000000000000e+00,N,10,0"},
  };
  WriteFile("VARS.mem", kVars59);
  for (const Case& c : cases) {
    // Each case must start from NAME and X in this order, since both the order and the old values
    // are compared.
    VarClear();
    ASSERT_EQ(PutV("NAME", 0, 0, "\"OLD\""), 0);
    ASSERT_EQ(PutV("X", 0, 0, "1,N,10,0"), 0);
    EXPECT_EQ(RunOp(OpRestore, "VARS", c.pattern, c.flag), -3);
    EXPECT_EQ(errnum, 0);
    EXPECT_EQ(Names(), c.names) << c.pattern << " " << c.flag;
    EXPECT_EQ(GetV("NAME", 0, 0), c.name) << c.pattern << " " << c.flag;
    EXPECT_EQ(GetV("X", 0, 0), c.x) << c.pattern << " " << c.flag;
  }
}

TEST_F(MemFile, PatternsNamesAndLongStrings) {
  ASSERT_EQ(PutV("N1", 0, 0, "1,N,10,0"), 0);
  ASSERT_EQ(PutV("A1", 0, 0, "-2.5,N,10,2"), 0);
  ASSERT_EQ(PutV("N2", 0, 0, kFalse), 0);
  // The name has 12 characters and the text 300, both more than a record holds; the saved copy is
  // cut to 10 and 255.
  ASSERT_EQ(PutV("ABCDEFGHIJKL", 0, 0, "\"" + std::string(300, 'q') + "\""), 0);
  ASSERT_EQ(RunOp(OpMSave, "like", "n*", "-1"), -3);  // the pattern is upper-cased
  // Flag 0 saves what does not match N*, that is A1 and the long name. A name with its own
  // extension keeps it.
  ASSERT_EQ(Xq7SaveMem("except.dat", "N*", 0), 0);
  EXPECT_EQ(ReadFile("like.mem").size(), 22u + 17u + 1u);
  std::string ex = ReadFile("except.dat");
  // 22 bytes for the number A1, then 17 bytes of name and header and 255 of text, then the end
  // byte.
  ASSERT_EQ(ex.size(), 22u + 17u + 255u + 1u);
  EXPECT_EQ(ex.substr(22, 11), std::string("ABCDEFGHIJ") + '\0');
  EXPECT_EQ(ex.substr(33, 6), Bytes({0xC3, 0xFF, 0x16, 0x64, 0x00, 0xFF}));
  VarClear();
  ASSERT_EQ(Xq7RestoreMem("except.dat", "*", -1), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A1", "ABCDEFGHIJ"}));
  EXPECT_EQ(GetV("A1", 0, 0), "-2.500000000000000e+00,N,10,2");
  EXPECT_EQ(VarGet("ABCDEFGHIJ"), std::string(255, 'q'));
  ASSERT_EQ(Xq7RestoreMem("like", "*", -1), 0);
  // Restoring a second file keeps the variables already there and adds the new ones after them.
  EXPECT_EQ(Names(), (std::vector<std::string>{"A1", "ABCDEFGHIJ", "N1", "N2"}));
}

TEST_F(MemFile, BadFilesAreReported) {
  // Damage is reported as -2, but records read completely before it stay restored. The file
  // cutbody has 36 bytes: all 22 of X and 14 of the 17 of FLAG, so X alone comes back. An empty
  // file or a missing end byte is accepted, and bytes after the end byte are ignored.
  struct Case {
    const char* name;
    std::string bytes;
    int rc;
    std::vector<std::string> restored;
  } cases[] = {
      {"empty", "", 0, {}},
      {"five", "ABCDE", -2, {}},
      {"eofbyte", Bytes({0x1A, 'x', 'y'}), 0, {}},
      {"noend", kVars59.substr(0, 58), 0, {"X", "FLAG", "NAME"}},
      {"cutbody", kVars59.substr(0, 22 + 14), -2, {"X"}},
      {"cuttext", kVars59.substr(0, 22 + 17 + 18), -2, {"X", "FLAG"}},
      {"cuthdr", kVars59.substr(0, 22 + 5), -2, {"X"}},
      {"star", NameField("*") + Bytes({0xCC, 0, 2, 0x64, 0, 0}), 0, {"KEEP", "*"}},
  };
  for (const Case& c : cases) {
    VarClear();
    // The variable in this file is named *, which must be taken as a plain name: KEEP has to
    // survive its restoring.
    if (std::string(c.name) == "star") {
      ASSERT_EQ(PutV("KEEP", 0, 0, kTrue), 0);
    }
    WriteFile(std::string(c.name) + ".mem", c.bytes);
    EXPECT_EQ(Xq7RestoreMem(c.name, "*", -1), c.rc) << c.name;
    EXPECT_EQ(Names(), c.restored) << c.name;
  }
  // The codes are turned into messages by the handlers, so these cases go through RunOp; errors
  // are cleared between them to keep one message from standing in for the next.
  errnum = 0;
  RunOp(OpRestore, "five", "*", "-1");
  EXPECT_EQ(errmsg.value_or(""), "NOT A VALID MEM FILE ");
  errnum = 0;
  errmsg.reset();
  RunOp(OpRestore, "missing", "*", "-1");
  EXPECT_EQ(errmsg.value_or(""), "CANNOT OPEN FILE ");
  errnum = 0;
  errmsg.reset();
  RunOp(OpMSave, "nodir/x", "*", "-1");
  EXPECT_EQ(errmsg.value_or(""), "SAVE FAILED ");
}

// A name that is a folder, a pipe or a device is refused without reading: RESTORE
// must neither succeed on nothing nor wait or read for ever.
TEST_F(MemFile, RestoreRefusesWhatIsNotARegularFile) {
  std::filesystem::create_directory("dir.mem");
  // Opening a pipe for reading normally waits for a writer, and none exists here.
  ASSERT_EQ(mkfifo("fifo.mem", 0600), 0);
  // This device delivers zero bytes without end, so reading up to the end of the file would not
  // finish.
  std::filesystem::create_symlink("/dev/zero", "zero.mem");
  for (const char* name : {"dir", "fifo", "zero"}) {
    EXPECT_EQ(Xq7RestoreMem(name, "*", -1), -5) << name;
    EXPECT_TRUE(Names().empty()) << name;
  }
  RunOp(OpRestore, "dir", "*", "-1");
  EXPECT_EQ(errmsg.value_or(""), "FILE DOES NOT EXIST dir.mem");
}
