// Memory variables: a table of at most 100 named arrays of stored texts, each with
// one type, length and decimals for the whole variable, kept in creation order.
// Calls the value layer, the console and support.
#pragma once
#include <optional>
#include <string>
#include <string_view>

constexpr int kMaxVars = 100;

// Property numbers of VarGetProp / VarSetProp.
enum VarPropNo { VP_ROWS = 0, VP_COLS = 1, VP_TYPE = 2, VP_LEN = 3, VP_DEC = 4, VP_COUNT = 10 };

int VarCount();
int VarNum(std::string_view name);             // index, or -1 when absent (names compared exactly)
std::optional<std::string> VarName(int index);  // none for an index out of range

// Creates a variable of rows x columns empty elements, type C, length 0, decimals 0;
// its index, or -1 (exists), -3 (table full), -4 (name holds ".").
int VarDim(const std::string& name, int rows, int columns);
int VarClear();

int VarGetProp(int index, int p);             // the property, or -1 out of range
int VarSetProp(int index, int p, int value);  // 0, or -1 out of range

// I2: the variable given by its index, S2: by its name, with an element (r, c).
// Replaces element (r, c): 0, -1 bad variable index, -2 r or c outside the dimensions.
int VarPutI2(int index, int r, int c, std::string_view text);
// By name: -4 name holds "."; a new name is created as a plain variable when r and
// c are 0 (-1 otherwise, -3 when the table is full); then as VarPutI2.
int VarPutS2(const std::string& name, int r, int c, std::string_view text);
int VarPut(const std::string& name, std::string_view text);
// As VarPutS2 for a number: the element's text is x as "% 22.15e" writes it
// (formed when asked for), its number what that text reads back as. x is finite.
int VarPutNumS2(const std::string& name, int r, int c, double x);
// The number of an element stored by VarPutNumS2: the number its text is written
// from and the number the text reads back as. False for any other element.
bool VarGetNumI2(int index, int r, int c, double& raw, double& num);

// The stored text of an element; the empty text for a bad index or element.
const std::string& VarGetI2(int index, int r, int c);
const std::string& VarGetS2(std::string_view name, int r, int c);
const std::string& VarGet(std::string_view name);

// Name pattern: "?" any one character, "*" the rest of the name (also nothing).
int IsLike(std::string_view name, std::string_view pattern);
int VarDel(std::string_view pattern);        // releases the variables that match
int VarDelExcept(std::string_view pattern);  // releases the variables that do not match
