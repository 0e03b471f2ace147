// Work areas: the four areas and their open tables.
#pragma once
#include <string>

int dbInit();
int dbReset();  // closes every open area and selects area A
int dbOPEN(int area);  // 1 when the area (-1: the selected one) has a table open

// Fields of the table open in an area (-1: the selected one).
int dbFno(int area, const std::string& name);  // field index ignoring case, -1 when absent
char dbTyp(int area, int field);                // 'C', 'N' or 'L'
int dbLen(int area, int field);
int dbDec(int area, int field);
std::string dbVal(int area, int field);         // raw bytes of the field in the current record
