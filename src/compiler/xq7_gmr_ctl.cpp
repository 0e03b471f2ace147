// Control flow: IF/ELSE/ENDIF, the one-line IF ... THEN, DO WHILE/LOOP/ENDDO,
// DO CASE/CASE/OTHERWISE/ENDCASE, DO of a command file, and the stops.
// Block types: 1 IF, 3 DO WHILE, 5 DO CASE. Labels of block n: IF Bnnnn1 (ELSE
// part or end) and Bnnnn2 (end); DO WHILE Bnnnn001 (test) and Bnnnn002 (after);
// DO CASE Bnnnn000 (first test), Bnnnnkkk (test after the k-th branch), Bnnnn999.
#include "compiler/xq7_gmr_eng.h"

namespace gmr {

static const Stmt ctl[] = {
    {1, {{L("IF"), R(expr), L("THEN"), R(statement), Star(stmnts2)},
         "{open 1}:*\n$1JPF {BLK}1\n$3$4LBL {BLK}1\n{check 1}{close}"}},
    {2, {{L("IF"), R(expr)}, "{open 1}:*\n$1JPF {BLK}1\n"}},
    {3, {{L("ELSE")}, ":*\nJP {BLK}2\nLBL {BLK}1\n:*\n{set 2}"}},
    {4, {{L("ENDIF"), Star(any)}, "{check 1}{noelse}LBL {BLK}2\n:*\n{close}"}},
    {5, {{L("DO"), L("WHILE"), R(expr)}, "{open 3}LBL {BLK}001\n:*\n$2JPF {BLK}002\n"}},
    {6, {{L("LOOP")}, ":*\nJP {loop}001\n"}},
    {7, {{L("ENDDO"), Star(any)}, ":*\nJP {BLK}001\nLBL {BLK}002\n:*\n{check 3}{close}"}},
    {8, {{L("DO"), L("CASE")}, "{open 5}:*\nJP {BLK}000\n"}},
    {9, {{L("CASE"), R(expr)}, ":*\nJP {BLK}999\nLBL {BLK}{VAL}\n{step}:*\n$1JPF {BLK}{VAL}\n"}},
    {10, {{L("OTHERWISE")}, ":*\nJP {BLK}999\nLBL {BLK}{VAL}\n{step}:*\n"}},
    {11, {{L("ENDCASE")}, "LBL {BLK}{VAL}\nLBL {BLK}999\n:*\n{check 5}{close}"}},
    {12, {{L("DO"), R(fn)}, ":*\nPUSH $1\nDOCMD\n"}},
    {18, {{L("CANCEL")}, ":*\nCANCEL\n"}},
    {28, {{L("END")}, "END\n"}},
    {46, {{L("QUIT")}, ":*\nQUIT\n"}},
    {55, {{L("RETURN")}, ":*\nRETURN\n"}},
    {65, {{L("STOP")}, "STOP\n"}},
};

std::span<const Stmt> CtlStatements() { return ctl; }

}  // namespace gmr
