#include <gtest/gtest.h>

#include <set>
#include <string>

#include "compiler/tokenizer.h"
#include "compiler/xq7_gmr_eng.h"
#include "shell/shell.h"
#include "testutil.h"
#include "vm/optable.h"
#include "vm/run.h"

namespace {

// The instruction word of each line of a template, its element texts and block
// operations left out ("$1CMP LE" gives "CMP", "JPF {BLK}1" gives "JPF").
void templateWords(const char* act, std::set<std::string>& words) {
  std::string line;
  for (const char* p = act;; ++p) {
    if (*p == '\n' || *p == 0) {
      std::string word;
      GetWordD(line, 10, word);
      if (!word.empty()) words.insert(word);
      line.clear();
      if (*p == 0) return;
    } else if ((*p == '$' || *p == '#' || *p == '@') && p[1] >= '0' && p[1] <= '9') {
      ++p;
    } else if (*p == '{') {
      while (p[1] && *p != '}') ++p;
    } else {
      line += *p;
    }
  }
}

void walk(const gmr::Rule& r, std::set<const gmr::Rule*>& seen, std::set<std::string>& words) {
  if (!seen.insert(&r).second) return;
  for (const gmr::Alt& alt : r.lazy ? r.lazy() : r.alts) {
    templateWords(alt.act, words);
    for (const gmr::El& el : alt.els)
      if (el.rule) walk(*el.rule, seen, words);
  }
}

}  // namespace

TEST(OpTable, EveryWordTheGrammarEmitsHasARow) {
  std::set<const gmr::Rule*> seen;
  std::set<std::string> words;
  walk(gmr::statement, seen, words);
  walk(gmr::expr, seen, words);
  ASSERT_GT(words.size(), 60u);
  for (const std::string& w : words) {
    if (w == "=") continue;  // a function call "=$0": checked keyword by keyword below
    EXPECT_GE(OpFind(w), 0) << w;
  }
}

TEST(OpTable, EveryFunctionKeywordHasARowOrIsListedAsHavingNone) {
  // Keywords the grammar compiles as calls when "(" follows, with no operation:
  // such a call fails when it runs.
  const std::set<std::string> noOperation = {"ALL", "FOR", "FREEFILE", "NEXT", "RECORD", "SGN", "SIN", "TEST", "TO"};
  for (const char* kw : KeywordList()) {
    bool listed = noOperation.count(kw) > 0;
    EXPECT_EQ(OpFind(std::string("=") + kw) >= 0, !listed) << kw;
  }
}

TEST(OpTable, LookupMatchesHandlerWordsInAnyCaseAndBuiltInWordsExactly) {
  EXPECT_GE(OpFind("ADD"), 0);
  EXPECT_EQ(OpFind("add"), OpFind("ADD"));
  EXPECT_GE(OpFind("PUSH"), 0);
  EXPECT_EQ(OpFind("push"), -1);
  EXPECT_EQ(OpFind("NOSUCH"), -1);
  std::set<std::string> builtIn;
  for (const OpEntry& e : OpTable()) {
    EXPECT_EQ(e.handler != nullptr, e.kind == OK_HANDLER) << e.word;
    if (e.kind != OK_HANDLER) builtIn.insert(e.word);
  }
  EXPECT_EQ(builtIn, (std::set<std::string>{":", "CALL", "CMP", "DUP", "END", "JP", "JPF", "JPX", "LBL", "POP",
                                            "PUSH", "RET", "STOP"}));
}

// Every instruction run with one value fewer than its row says it needs stops
// with the same internal error, and never reads below the stack.
TEST(OpTable, TooFewValuesStopEveryInstructionTheSameWay) {
  for (const OpEntry& e : OpTable()) {
    if (e.needs == 0) continue;
    Steps prog;
    for (int i = 0; i < e.needs - 1; ++i) prog.push_back("PUSH 1");
    std::string step = std::string(e.word) + (e.kind == OK_HANDLER ? "" : " 0");
    prog.push_back(step);
    prog.push_back("END");
    Stack stk = NewStack(30);
    errnum = 0;
    errmsg.reset();
    doRun1(prog, 0, stk);
    char head[64];
    std::snprintf(head, sizeof head, "INTERNAL ERROR PC=%05d STEP=[", e.needs - 1);
    EXPECT_EQ(errmsg.value_or(""), head + step + "] " + (e.kind == OK_HANDLER ? "1" : "STACK UNDERFLOW")) << e.word;
    EXPECT_EQ(errnum, 1) << e.word;
  }
}
