// EDIT: the current record of the selected work area as a form, one field a line.
// Calls the work areas, the terminal layer, the value layer and support.
#pragma once
#include <string>

int Xq7Edit();
// Reformats the text of a numeric field after its edit and shows it again; -1 for
// a field whose decimals leave no integer position. Other types are left alone.
int showVal(int row, int col, std::string& text, int field);
// Whether x fits into n integer positions (a minus sign taking one of them).
bool inRange(int n, double x);
// ed: of the EDIT form. Stores the text of a field of the selected area's record buffer as typed: a
// character or logical text unchanged (quotes too), a number by its value, and a
// number shown as overflowed ("*") as the field filled with stars.
int edPutVal(int field, const std::string& text);
