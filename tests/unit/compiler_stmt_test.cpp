/*
 * Checks how command lines are turned into step lists, comparing the generated code as text with
 * steps joined by "|". Prog runs the whole compile, linking included, so its jumps carry step
 * numbers; Code stops at the grammar's output, where labels and ":*" markers are still visible.
 * The tables go through CheckAll one line at a time, while the control tests also read the error
 * state that the last compile left in errnum and errmsg. That state and the block numbering are
 * global, so both helpers reset what they need before compiling. The last test feeds in
 * pseudo-random lines and checks only the result codes and the final END.
 */
#include <gtest/gtest.h>

#include <set>

#include "compiler/compile.h"
#include "compiler/xq7_gmr.h"
#include "compiler/xq7_gmr_eng.h"
#include "shell/shell.h"
#include "testutil.h"

// The linked program of the lines, markers off, without its final END, joined by "|".
static std::string Prog(std::vector<std::string> lines, int* rc = nullptr, int markers = 0) {
  Steps steps;
  // Clears what an earlier compile left, so that errnum and errmsg read by a test after Prog
  // belong to this compile alone.
  ErrClear();
  int r = doCompile(markers, static_cast<int>(lines.size()), lines, 10000, steps);
  if (rc) *rc = r;
  // A failed compile gives an empty text, so a table row expecting code fails on the text as well
  // as on rc.
  if (r != 0) return "";
  EXPECT_EQ(steps.back(), "END");
  std::string s;
  // The bound i + 1 < size leaves out the closing END, and stays correct for an empty list, where
  // size - 1 would wrap around. A jump to the end therefore shows a number one past the last step
  // in the text: "IF A", "ENDIF" gives four steps, 0 to 3, and JPF 4.
  for (size_t i = 0; i + 1 < steps.size(); ++i) s += (i ? "|" : "") + steps[i];
  return s;
}

// The code texts of the lines as the grammar gives them (labels and ":*" kept),
// one compile: the block numbering starts at 1.
static std::string Code(std::initializer_list<const char*> lines) {
  // The grammar is called directly here, without doCompile, so the block numbering and the error
  // count must be reset by hand; otherwise the labels would depend on the tests that ran before.
  BlkInit();
  errnum = 0;
  std::string all;
  for (const char* line : lines) {
    Tokens t;
    prog2tkn(line, 100, t);
    int pos = 0;
    std::string code;
    EXPECT_EQ(lrline(pos, t, code), 1) << line;
    // A return of 1 is not enough: the grammar can match the front of a line and stop, so the
    // position must also have reached the last token.
    EXPECT_EQ(pos, static_cast<int>(t.typ.size())) << line;
    all += code;
  }
  // The last step's newline goes first, or the text would end in a stray "|".
  if (!all.empty() && all.back() == '\n') all.pop_back();
  for (char& c : all)
    if (c == '\n') c = '|';
  return all;
}

// A source line and the linked steps expected for it, without the final END.
struct Case {
  const char* line;
  const char* code;
};

static void CheckAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // 9 is no result these tests expect from a compile (they run from -2 to 1), so an rc that was
    // never written cannot pass for success.
    int rc = 9;
    EXPECT_EQ(Prog({c.line}, &rc), c.code) << c.line;
    EXPECT_EQ(rc, 0) << c.line;
  }
}

// A string literal, so it joins with the literals beside it in the tables. It is the scope "all
// records": go to the top, then push the record number reached and 99999 in the place where NEXT
// puts its count. Compare LIST NEXT 3, which has no DGOTO and pushes 3.
#define ALL "PUSH 0|DGOTO|PUSH 0|=RECNO()|PUSH 99999"

TEST(Statement, EveryFormHasItsPlaceInTheOrder) {
  // A multiset keeps duplicates, so a number used twice fails just as a missing one does. A new
  // statement form needs the next free number and a higher limit in the loop below.
  std::multiset<int> nums;
  for (auto group : {gmr::CtlStatements(), gmr::ConStatements(), gmr::DbStatements()})
    for (const gmr::Stmt& s : group) nums.insert(s.num);
  std::multiset<int> want;
  for (int i = 1; i <= 74; ++i) want.insert(i);
  EXPECT_EQ(nums, want);
}

TEST(Statement, ConsoleAndMemory) {
  // A variable is pushed as its name, its subscripts and then one more than the number of
  // subscripts: X gives 1, X[2] gives 2, X[1,J] gives 3. A list is followed by its length less one
  // and INC, so RELEASE A, B ends with PUSH 1|INC. In RELEASE each pattern also carries a flag, -1
  // to match it and 0 for EXCEPT.
  CheckAll({
      {"? 1", "PUSH 1|S2N|PR|PRLN"},
      {"?? 1", "PUSH 1|S2N|PR"},
      {"?", "PRLN"},
      {"? 1 : ? 2", "PUSH 1|S2N|PR|PRLN|PUSH 2|S2N|PR|PRLN"},
      {"@ 5,10 SAY X GET Y", "PUSH 5|S2N|PUSH 10|S2N|PUSH X|PUSH 1|GETV|SAY|PUSH Y|PUSH |GET|POP 2"},
      {"@ 5,10 GET Y PICTURE \"99\"", "PUSH 5|S2N|PUSH 10|S2N|PUSH |SAY|PUSH Y|PUSH \"99\"|GET|POP 2"},
      {"@ 1,2 SAY \"hi\"", "PUSH 1|S2N|PUSH 2|S2N|PUSH \"hi\"|SAY|POP 2"},
      {"@ 5,10", "PUSH 5|S2N|PUSH 10|S2N|CLEOL"},
      {"ACCEPT TO NAME", "PUSH |ACCEPT|PUSH NAME|PUSH 1|PUTV"},
      {"ACCEPT \"Name? \" TO N", "PUSH \"Name? \"|ACCEPT|PUSH N|PUSH 1|PUTV"},
      {"INPUT \"n\" TO N", "PUSH \"n\"|INPUT|PUSH N|PUSH 1|STORE"},
      {"INPUT TO N", "PUSH |INPUT|PUSH N|PUSH 1|STORE"},
      {"CLEAR", "CLALL"},
      {"CLEAR MEMORY", "CLMEM"},
      {"clear gets", "CLGETS"},
      {"DELETE FILE X.TXT", "PUSH X.TXT|DEL"},
      {"ERASE", "CLS"},
      {"HELP SET TALK", "PUSH SET-TALK|HELP"},
      {"HELP X 2", "PUSH X-2|HELP"},
      {"HELP ??", "PUSH ??|HELP"},
      {"HELP ?", "PUSH ?|HELP"},
      {"HELP @", "PUSH @|HELP"},
      {"HELP", "PUSH MAIN|HELP"},
      {"MODI COMM PROG", "PUSH PROG|MDCOMM"},
      {"READ", "READ"},
      {"RELEASE ALL LIKE TMP*", "PUSH TMP*|PUSH -1|PUSH 0|INC|RELEASE"},
      {"RELEASE ALL EXCEPT A?", "PUSH A?|PUSH 0|PUSH 0|INC|RELEASE"},
      {"RELEASE A, B", "PUSH A|PUSH -1|PUSH B|PUSH -1|PUSH 1|INC|RELEASE"},
      {"RELEASE ALL", "PUSH *|PUSH -1|PUSH 0|INC|RELEASE"},
      {"RELEASE", "PUSH *|PUSH -1|PUSH 0|INC|RELEASE"},
      {"RELEASE ALL LIKE 2 :X", "PUSH 2:X|PUSH -1|PUSH 0|INC|RELEASE"},
      {"RELEASE A,", "PUSH A|PUSH -1|PUSH *|PUSH -1|PUSH 1|INC|RELEASE"},
      {"RENAME \"a\" TO \"b\"", "PUSH \"a\"|PUSH \"b\"|REN"},
      {"RESET", "PUSH *|RESET"},
      {"RESET B", "PUSH B|RESET"},
      {"RESTORE FROM VARS", "PUSH VARS|PUSH *|PUSH -1|RESTORE"},
      {"SAVE TO VARS ALL LIKE N*", "PUSH VARS|PUSH N*|PUSH -1|MSAVE"},
      {"SAVE TO VARS X-1.?", "PUSH VARS|PUSH X-1.?|PUSH -1|MSAVE"},
      {"SET TALK OFF", "PUSH TALK|PUSH 0|OPT"},
      {"SET DELETED ON", "PUSH DELETED|PUSH 1|OPT"},
      {"set date to 01/01/80", "PUSH DATE|PUSH 01/01/80|PUSH 2|OPT"},
      {"SET DEFAULT TO B:", "PUSH DEFAULT|PUSH B:|PUSH 2|OPT"},
      {"SET ALTERNATE TO \"out.txt\"", "PUSH ALTERNATE|PUSH \"out.txt\"|PUSH 2|OPT"},
      {"SET ALTERNATE TO", "PUSH ALTERNATE|PUSH |PUSH 2|OPT"},
      {"STORE 0 TO X[2]", "PUSH 0|S2N|PUSH X|PUSH 2|S2N|PUSH 2|STORE"},
      {"STORE 0 TO X[1,J]", "PUSH 0|S2N|PUSH X|PUSH 1|S2N|PUSH J|PUSH 1|GETV|PUSH 3|STORE"},
      {"STORE 1 TO date", "PUSH 1|S2N|PUSH DATE|PUSH 1|STORE"},
      {"STORE T TO T", "PUSH -1,L,1,0|PUSH T|PUSH 1|STORE"},
      {"STORE 1 TO X : ? X", "PUSH 1|S2N|PUSH X|PUSH 1|STORE|PUSH X|PUSH 1|GETV|PR|PRLN"},
      {"WAIT TO K", "PUSH K|PUSH 1|WAIT"},
      {"WAIT", "PUSH 0|WAIT"},
  });
}

TEST(Statement, SimpleControl) {
  CheckAll({
      {"DO PROG", "PUSH PROG|DOCMD"},
      {"DO WHILE", "PUSH WHILE|DOCMD"},  // no condition: a command file named WHILE
      {"CANCEL", "CANCEL"},
      {"END", "END"},
      {"QUIT", "QUIT"},
      {"RETURN", "RETURN"},
      {"STOP", "STOP"},
  });
}

TEST(Statement, Database) {
  // FOR conditions, list expressions and index keys are pushed as text, not compiled in place,
  // with their tokens rejoined by single blanks: X>1 becomes "X > 1". Clauses left out still push
  // a default, so the steps find the same number of operands: 1=1 for FOR, PUSH 0 for a missing
  // list, "-2, 1" for the scope of DELETE.
  CheckAll({
      {"APPEND", "PUSH 1|ADDREC|EDIT"},
      {"APPEND BLANK", "PUSH 0|ADDREC"},
      {"APPEND FROM NAMES", "PUSH NAMES|PUSH 1=1|APNDDBF"},
      {"APPEND FROM NAMES FOR X>1", "PUSH NAMES|PUSH X > 1|APNDDBF"},
      {"APPEND FROM NAMES SDF", "PUSH NAMES|PUSH |PUSH 1=1|APNDSDF"},
      {"APPEND FROM NAMES SDF DELIMITED", "PUSH NAMES|PUSH ,|PUSH 1=1|APNDSDF"},
      {"APPEND FROM N.TXT SDF DELIMITED WITH \";\" FOR A", "PUSH N.TXT|PUSH \";\"|PUSH A|APNDSDF"},
      {"BROWSE", "PUSH 0|BROWSE"},
      {"CONTINUE", "CONTINUE"},
      {"COPY TO BACKUP", "PUSH BACKUP|" ALL "|PUSH 0|PUSH 1=1|PUSH N|PUSH |CPYXQ7"},
      {"COPY TO B NEXT 5 FIELDS A, C FOR X SDF DELIMITED",
       "PUSH B|PUSH 0|=RECNO()|PUSH 5|S2N|PUSH A|PUSH C|PUSH 1|INC|PUSH X|PUSH Y|PUSH ,|CPYXQ7"},
      {"COPY TO S STRUCTURE", "PUSH S|PUSH 0|CPYDEF"},
      {"COPY TO S STRU FIELDS A", "PUSH S|PUSH A|PUSH 0|INC|CPYDEF"},
      {"COUNT TO N", ALL "|PUSH 1=1|PUSH N|COUNT1"},
      {"COUNT", ALL "|PUSH 1=1|PUSH -|COUNT1"},
      {"COUNT FOR AGE>30 .AND. SEX=1", ALL "|PUSH AGE > 30 .AND. SEX = 1|PUSH -|COUNT1"},
      {"CREATE NEW", "PUSH NEW|CREATE"},
      {"DELETE", "PUSH -2|PUSH 1|PUSH 1=1|DEL1"},
      {"DELETE ALL FOR AGE > 65", ALL "|PUSH AGE > 65|DEL1"},
      {"DELETE RECORD 3", "PUSH 3|S2N|PUSH 1|PUSH 1=1|DEL1"},
      {"RECALL NEXT 2", "PUSH -2|PUSH 2|S2N|PUSH 1=1|RECALL1"},
      {"RECALL", "PUSH -2|PUSH 1|PUSH 1=1|RECALL1"},
      {"DISPLAY", "PUSH 0|DSP"},
      {"DISPLAY MEMORY", "DSPMEM"},
      {"DISP STRU", "DSPSTR"},
      {"DISPLAY STATUS", "DSPSTAT"},
      {"DISPLAY FILES", "DSPDBF"},
      {"DISPLAY FILES LIKE *.DBF", "PUSH *.DBF|DSPFN"},
      {"DISPLAY NAME, AGE", "PUSH NAME|PUSH 1|GETV|PUSH AGE|PUSH 1|GETV|PUSH 1|INC|DSP"},
      {"EDIT", "PUSH -2|DGOTO|EDIT"},
      {"EDIT 3", "PUSH 3|S2N|DGOTO|EDIT"},
      {"FIND \"SMITH\"", "PUSH \"SMITH\"|FIND"},
      {"GO TOP", "PUSH 0|DGOTO"},
      {"GOTO BOTTOM", "PUSH -1|DGOTO"},
      {"GO 5", "PUSH 5|S2N|DGOTO"},
      {"GOTO N", "PUSH N|PUSH 1|GETV|DGOTO"},
      {"5", "PUSH 5|DGOTO"},
      {"INDEX ON LAST+FIRST TO NAMES", "PUSH LAST + FIRST|PUSH NAMES|NDX"},
      {"INDEX ON trim(a) TO B:X.NDX", "PUSH TRIM ( a )|PUSH B:X.NDX|NDX"},
      {"JOIN TO BOTH FOR A = B.A FIELDS X, Y", "PUSH BOTH|PUSH A = B.A|PUSH X|PUSH Y|PUSH 1|INC|JOIN"},
      {"JOIN TO BOTH FOR A=B.A", "PUSH BOTH|PUSH A = B.A|PUSH 0|JOIN"},
      {"LIST", "PUSH 0|" ALL "|PUSH 1=1|LIST"},
      {"LIST FOR AGE > 30", "PUSH 0|" ALL "|PUSH AGE > 30|LIST"},
      {"LIST NEXT 3", "PUSH 0|PUSH 0|=RECNO()|PUSH 3|S2N|PUSH 1=1|LIST"},
      {"LIST ALL", "PUSH 0|" ALL "|PUSH 1=1|LIST"},
      {"LIST NAME, AGE*2 RECORD 4", "PUSH NAME|PUSH AGE * 2|PUSH 1|INC|PUSH 4|S2N|PUSH 1|PUSH 1=1|LIST"},
      {"LOCATE FOR X = 1", "PUSH 0|PUSH X = 1|LOCATE"},
      {"LOCATE NEXT", "PUSH 1|PUSH 1=1|LOCATE"},
      {"MODIFY STRUCTURE", "MDSTRU"},
      {"PACK", "PACK"},
      {"REINDEX", "REINDEX"},
      {"REPLACE A WITH 1, B WITH 2", "UPDREC0|PUSH 1|S2N|PUSH A|SETFLD|PUSH 2|S2N|PUSH B|SETFLD|UPDREC2"},
      {"SELECT B", "PUSH B|SELECT"},
      {"SET INDEX TO", "PUSH 0|SETNDX"},
      {"SET INDEX TO A, B", "PUSH A|PUSH B|PUSH 1|INC|SETNDX"},
      {"SKIP", "PUSH 1|SKIP"},
      {"SKIP -1", "PUSH 1|S2N|NEG|SKIP"},
      {"SORT ON NAME TO SORTED DESCENDING", "PUSH NAME|PUSH SORTED|PUSH 0|SORT"},
      {"SORT ON NAME TO SORTED ASCENDING", "PUSH NAME|PUSH SORTED|PUSH -1|SORT"},
      {"SORT ON NAME TO SORTED", "PUSH NAME|PUSH SORTED|PUSH -1|SORT"},
      {"SUM SALARY, BONUS TO S1, S2", "PUSH SALARY|PUSH BONUS|PUSH 1|INC|" ALL "|PUSH 1=1|PUSH S1|PUSH S2|PUSH 1|INC|SUM1"},
      {"SUM X", "PUSH X|PUSH 0|INC|" ALL "|PUSH 1=1|PUSH 0|SUM1"},
      {"TOTAL TO T ON K FIELDS A", "PUSH T|PUSH K|PUSH A|PUSH 0|INC|TOTAL"},
      {"TOTAL TO T ON K", "PUSH T|PUSH K|PUSH 0|TOTAL"},
      {"UPDATE FROM TX ON ID", "PUSH TX|PUSH ID|PUSH 0|PUSH 0|PUSH 0|UPDATE"},
      {"UPDATE FROM TX ON ID ADD Q REPLACE A WITH B",
       "PUSH TX|PUSH ID|PUSH Q|PUSH 0|INC|PUSH A|PUSH 0|INC|PUSH B|PUSH 0|INC|UPDATE"},
      {"USE SALES INDEX BYNAME, BYCITY", "PUSH SALES|USE|PUSH BYNAME|PUSH BYCITY|PUSH 1|INC|SETNDX"},
      {"use sales", "PUSH sales|USE|PUSH 0|SETNDX"},
      {"USE", "PUSH -|USE"},
  });
}

// Every statement that takes a file name also takes a string holding a path,
// pushed with its quotes; a bare name compiles as before (above).
TEST(Statement, FileNamesAsQuotedPaths) {
  // The clauses after a quoted name must still be recognised (INDEX, SDF), and a list may mix
  // quoted and bare names, each keeping its own form.
  CheckAll({
      {"USE \"data/people\"", "PUSH \"data/people\"|USE|PUSH 0|SETNDX"},
      {"USE \"d/p\" INDEX \"d/n\", byage", "PUSH \"d/p\"|USE|PUSH \"d/n\"|PUSH byage|PUSH 1|INC|SETNDX"},
      {"SET INDEX TO a, \"../b\"", "PUSH a|PUSH \"../b\"|PUSH 1|INC|SETNDX"},
      {"DO \"../tools/report\"", "PUSH \"../tools/report\"|DOCMD"},
      {"COPY TO \"out/list\" SDF", "PUSH \"out/list\"|" ALL "|PUSH 0|PUSH 1=1|PUSH Y|PUSH |CPYXQ7"},
      {"INDEX ON NAME TO \"/tmp/n\"", "PUSH NAME|PUSH \"/tmp/n\"|NDX"},
      {"APPEND FROM \"in/x\" SDF", "PUSH \"in/x\"|PUSH |PUSH 1=1|APNDSDF"},
      {"SAVE TO \"m/v\"", "PUSH \"m/v\"|PUSH *|PUSH -1|MSAVE"},
      {"DELETE FILE \"old/x.txt\"", "PUSH \"old/x.txt\"|DEL"},
      {"MODIFY COMMAND \"src/p\"", "PUSH \"src/p\"|MDCOMM"},
      {"SORT ON NAME TO \"o/s\"", "PUSH NAME|PUSH \"o/s\"|PUSH -1|SORT"},
  });
}

// The statement and factor forms are looked up by their first word: its case, its
// abbreviation and words that share their first letters must find the same form as
// trying every form in order.
TEST(Statement, FirstWordsInAnyCaseAndLength) {
  // Keywords match in either case, but names are pushed as typed: "Set talk off" pushes talk. A
  // lone t is the logical constant, while tx, which only starts with it, is a variable.
  CheckAll({
      {"disp memo", "DSPMEM"},
      {"Displa stat", "DSPSTAT"},
      {"go 5", "PUSH 5|S2N|DGOTO"},
      {"goto bott", "PUSH -1|DGOTO"},
      {"7", "PUSH 7|DGOTO"},
      {"? t", "PUSH -1,L,1,0|PR|PRLN"},
      {"? eof", "PUSH 0|=EOF|PR|PRLN"},
      {"? eof()", "PUSH 0|=EOF|PR|PRLN"},
      {"? tx", "PUSH tx|PUSH 1|GETV|PR|PRLN"},
      {"? -(1)", "PUSH 1|S2N|NEG|PR|PRLN"},
      {"stor 1 to x", "PUSH 1|S2N|PUSH x|PUSH 1|STORE"},
      {"set index to", "PUSH 0|SETNDX"},
      {"Set talk off", "PUSH talk|PUSH 0|OPT"},
      {"dele file f", "PUSH f|DEL"},
  });
  // Near misses of real keywords: too short (ST), cut to a length that is no abbreviation (GOT),
  // too long (DISPLAYS, ENDDOX), or a complete statement with a word left over (END IF).
  for (const char* line : {"GOT TOP", "DISPLAYS", "ST 1 TO X", "ENDDOX", "END IF"}) {
    int rc = 9;
    Prog({line}, &rc);
    EXPECT_NE(rc, 0) << line;
  }
}

TEST(Statement, SyntaxErrors) {
  // The two codes tell the failures apart: 1 when the line fits no form, as with FOO BAR, and -1
  // when a form matched the front of the line but tokens remain, as with the 2 in "? 1 2". Both
  // count as one error.
  struct Bad {
    const char* line;
    int rc;
  } cases[] = {
      {"DIS", 1},                           // three letters are no abbreviation
      {"GOTO", 1},                          // GO and GOTO both need a position
      {"FOO BAR", 1},
      {"? 1 :", -1},                        // no statement after ":"
      {"? 1 2", -1},
      {"?? ", -1},                          // "?" with nothing to print, "?" left
      {"HELP LEN", -1},                     // a keyword is no topic word
      {"APPEND FROM NAMES DELIMITED", -1},  // DELIMITED only after SDF
      {"LOCATE NEXT 5", -1},                // LOCATE takes no count
      {"LIST FOR X NEXT 2", -1},            // clauses out of order
      {"IF X THEN", -1},
      {"ACCEPT \"a\" TO X[1]", -1},
      {"REPLACE DATE WITH 1", 1},
      {"STORE 1 TO FOR", 1},
  };
  for (const Bad& c : cases) {
    int rc = 9;
    Prog({c.line}, &rc);
    EXPECT_EQ(rc, c.rc) << c.line;
    EXPECT_EQ(errnum, 1) << c.line;
  }
  int rc = 9;
  // ENDDO tolerates trailing words as a remark, but not every symbol; ENDCASE, below, tolerates no
  // word at all.
  Prog({"DO WHILE Y", "ENDDO X > 1"}, &rc);  // X is an ignored word, ">" is left
  EXPECT_EQ(rc, -1);
  Prog({"DO CASE", "ENDCASE X"}, &rc);
  EXPECT_EQ(rc, -1);
}

TEST(Control, CodeWithLabelsAndMarkers) {
  // A label is B, the block number in four digits and a suffix. For IF the suffix is 1 for the
  // false branch and 2 for the end, so B00011 is block 1, false branch. Both labels are written
  // even without an ELSE, since the JPF needs the first.
  EXPECT_EQ(Code({"IF A", "ENDIF"}), ":*|PUSH A|PUSH 1|GETV|JPF B00011|LBL B00011|LBL B00012|:*");
  EXPECT_EQ(Code({"IF A", "ELSE", "ENDIF end-of test 2/3"}),
            ":*|PUSH A|PUSH 1|GETV|JPF B00011|:*|JP B00012|LBL B00011|:*|LBL B00012|:*");
  // Loop labels end in 001 for the test and 002 for the exit. LOOP and ENDDO both jump back to the
  // test, so the condition is evaluated again either way.
  EXPECT_EQ(Code({"DO WHILE W", "LOOP", "ENDDO"}),
            "LBL B0001001|:*|PUSH W|PUSH 1|GETV|JPF B0001002|:*|JP B0001001|:*|JP B0001001|LBL B0001002|:*");
  // Each CASE or OTHERWISE opens with a jump to the end (999) that closes the body before it, then
  // sets the label where the previous test lands when false. The first CASE has no body before it,
  // so DO CASE begins with a jump to 000, over that exit.
  EXPECT_EQ(Code({"DO CASE", "CASE A", "OTHERWISE", "ENDCASE"}),
            ":*|JP B0001000|:*|JP B0001999|LBL B0001000|:*|PUSH A|PUSH 1|GETV|JPF B0001001|"
            ":*|JP B0001999|LBL B0001001|:*|LBL B0001002|LBL B0001999|:*");
  EXPECT_EQ(Code({"DO CASE", "ENDCASE"}), ":*|JP B0001000|LBL B0001000|LBL B0001999|:*");
  // With THEN the body is the rest of the line, so a false condition skips both statements joined
  // by ":". There is no ENDIF and only the false label is written.
  EXPECT_EQ(Code({"IF X THEN ? 1 : ? 2"}),
            ":*|PUSH X|PUSH 1|GETV|JPF B00011|:*|PUSH 1|S2N|PR|PRLN|:*|PUSH 2|S2N|PR|PRLN|LBL B00011");
  // Blocks are numbered in the order they open; LOOP finds the DO WHILE below an IF.
  EXPECT_EQ(Code({"DO WHILE W", "IF C", "LOOP", "ENDIF", "ENDDO"}),
            "LBL B0001001|:*|PUSH W|PUSH 1|GETV|JPF B0001002|:*|PUSH C|PUSH 1|GETV|JPF B00021|"
            ":*|JP B0001001|LBL B00021|LBL B00022|:*|:*|JP B0001001|LBL B0001002|:*");
  // Code resets the blocks at its start, so this reports on the last call only: its IF and DO
  // WHILE were both closed.
  EXPECT_EQ(BlkDepth(), 0);
  EXPECT_EQ(errnum, 0);
}

TEST(Control, LinkedLayouts) {
  // Linking removes labels and markers and turns jump targets into step numbers counted from 0. In
  // the IF with ELSE, the condition takes steps 0 to 2, JPF 9 is step 3, the first body 4 to 7, JP
  // 13 step 8 and the second body 9 to 12; 13 is the END that Prog drops.
  struct Layout {
    std::vector<std::string> lines;
    const char* prog;
  } cases[] = {
      {{"IF A", "ENDIF"}, "PUSH A|PUSH 1|GETV|JPF 4"},
      {{"IF A", "? 1", "ELSE", "? 2", "ENDIF"},
       "PUSH A|PUSH 1|GETV|JPF 9|PUSH 1|S2N|PR|PRLN|JP 13|PUSH 2|S2N|PR|PRLN"},
      {{"DO WHILE W", "IF C", "LOOP", "ENDIF", "? 1", "ENDDO"},
       "PUSH W|PUSH 1|GETV|JPF 14|PUSH C|PUSH 1|GETV|JPF 9|JP 0|PUSH 1|S2N|PR|PRLN|JP 0"},
      {{"DO CASE", "CASE A", "? 1", "CASE B", "? 2", "OTHERWISE", "? 3", "ENDCASE"},
       "JP 2|JP 24|PUSH A|PUSH 1|GETV|JPF 11|PUSH 1|S2N|PR|PRLN|JP 24|PUSH B|PUSH 1|GETV|JPF 20|PUSH 2|S2N|PR|PRLN|"
       "JP 24|PUSH 3|S2N|PR|PRLN"},
      {{"IF X > 1 THEN ? 1 : ? 2"}, "PUSH X|PUSH 1|GETV|PUSH 1|S2N|CMP GT|JPF 15|PUSH 1|S2N|PR|PRLN|PUSH 2|S2N|PR|PRLN"},
  };
  for (const Layout& c : cases) {
    int rc = 9;
    EXPECT_EQ(Prog(c.lines, &rc), c.prog) << c.lines[0];
    EXPECT_EQ(rc, 0);
  }
}

TEST(Control, NestingReports) {
  // The message names the line number and repeats the source as typed, so the abbreviation ENDD is
  // not spelled out.
  struct Nest {
    std::vector<std::string> lines;
    const char* message;
  } cases[] = {
      {{"DO WHILE X", "ENDIF"}, "nesting error\nLINE 2: ENDIF"},
      {{"IF X", "ENDDO"}, "nesting error\nLINE 2: ENDDO"},
      {{"ENDCASE"}, "nesting error\nLINE 1: ENDCASE"},
      {{"ENDD"}, "nesting error\nLINE 1: ENDD"},
      {{"IF X", "LOOP"}, "no outer loop\nLINE 2: LOOP"},
      {{"IF X THEN ENDDO"}, "nesting error\nLINE 1: IF X THEN ENDDO"},  // the body's own check
  };
  for (const Nest& c : cases) {
    int rc = 9;
    Prog(c.lines, &rc);
    EXPECT_EQ(rc, 1) << c.message;
    // Stops the test here when no message was set, before the next line dereferences the optional.
    ASSERT_TRUE(errmsg.has_value());
    EXPECT_EQ(*errmsg, std::string("*** SYNTAX ERROR *** ") + c.message);
  }
}

TEST(Control, TwentyBlocksDeepAndNoMore) {
  // Prog takes its lines by value, so this vector is unchanged by the first compile and can simply
  // grow by one block for the second.
  std::vector<std::string> lines(20, "IF X");
  int rc = 9;
  Prog(lines, &rc);
  // Blocks still open at the end give -2 and leave the error count at 0, unlike a real error; the
  // twenty-first block below is refused with 1.
  EXPECT_EQ(rc, -2);  // all open, nothing wrong
  EXPECT_EQ(errnum, 0);
  lines.push_back("DO WHILE Y");
  Prog(lines, &rc);
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(*errmsg, "*** SYNTAX ERROR *** nesting error - too deep\nLINE 21: DO WHILE Y");
}

TEST(Control, ElseWithoutIfFailsToLink) {
  // The linker prints its complaint instead of setting errmsg, so the output must be captured
  // before the compile starts. ELSE alone passes the grammar, and the fault only shows when its
  // jump to the end label finds no such label.
  CaptureStdout cap;
  int rc = 9;
  Prog({"ELSE"}, &rc);
  EXPECT_EQ(cap.Take(), "  PASS2 ERROR: missing ELSE / ENDIF\n");
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(errnum, 1);
  EXPECT_FALSE(errmsg.has_value());
}

TEST(Control, BlockNumberingRestartsWithEachCompile) {
  // Uses up block number 1; without a restart the loop below would get B0002001. The first 12
  // characters are exactly the first step.
  Prog({"IF A", "ENDIF"});
  EXPECT_EQ(Code({"DO WHILE A", "ENDDO"}).substr(0, 12), "LBL B0001001");
}

TEST(Statement, ArbitraryTokenSoupIsHandled) {
  // Lines built from pieces of every statement form: each must compile or be
  // refused cleanly, never read past its tokens.
  const char* pieces[] = {"IF", "ELSE", "ENDIF", "DO", "WHILE", "CASE", "ENDCASE", "LOOP", "ENDDO", "?", "@",
                          "SAY", "GET", "TO", "FOR", "ALL", "NEXT", "LIKE", "SET", "STORE", "LIST", "USE",
                          "INDEX", "REPLACE", "WITH", "(", ")", "[", "]", ",", ":", ";", "+", "-", "*", "^",
                          "<", ">", "=", ".AND.", "$", "!", "#", "&", "X", "Y", "LEN", "1", "\"s\"", "'", "THEN"};
  // A fixed seed gives the same lines on each run, so a failure can be repeated.
  unsigned seed = 12345;
  // Only the upper bits are used, because the low bits of such a generator repeat after very few
  // steps.
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  CaptureStdout cap;  // link errors are written as they happen
  for (int n = 0; n < 3000; ++n) {
    // One to three lines of up to eleven pieces each; a line may also stay empty.
    std::vector<std::string> lines(1 + next() % 3);
    for (std::string& line : lines)
      for (unsigned k = next() % 12; k > 0; --k) line += std::string(pieces[next() % std::size(pieces)]) + " ";
    Steps steps;
    // Keeps the text as built, for the messages and for doEval below, whatever the compile does to
    // the lines it is given.
    std::vector<std::string> copy = lines;
    int rc = doCompile(1, static_cast<int>(lines.size()), lines, 10000, steps);
    // -2 is allowed because random lines often open a block and never close it.
    ASSERT_TRUE(rc >= -2 && rc <= 1) << copy[0];
    if (rc == 0) {
      ASSERT_EQ(steps.back(), "END") << copy[0];
    }
    Steps expr;
    // The first line is also tried as a bare expression. No blocks can be left open there, so -2
    // is not accepted.
    rc = doEval(copy[0], 100, expr);
    ASSERT_TRUE(rc >= -1 && rc <= 1) << copy[0];
  }
}
