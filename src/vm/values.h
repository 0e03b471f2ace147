// Typed text values: every value on the value stack, in a memory variable or in
// a field is a text. A string travels quoted ("AB""C"), a number as its text with
// ",N,length,decimals", a logical as "-1,L,1,0" or "0,L,1,0"; a bare text (no
// leading quote, no comma) is typed when it is used. VTLD in a name stands for
// that form: the value's text, then its Type, Length and Decimals. Calls the
// memory variables and work areas (to read a name), the run loop's reports and
// support.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "vm/run.h"

// The type of a text: 'C', 'N' or 'L' (or the letter of a typed suffix), its display
// length and decimals. Returns 0, or -1 / -2 for a bare true / false letter
// (Y, T / N, F in any case). A typed suffix that cannot be read raises the internal
// error "GetTyp". Blank characters around a bare text are not counted; the text
// itself is left as it is (callers that keep it trimmed trim it themselves).
int GetTyp(std::string_view text, char& typ, int& len, int& dec);

// The text up to its first comma with the suffix ",type,len,dec"; the length kept
// within 1..254 and the decimals below the length. A quoted text is returned as is.
std::string SetTyp(std::string_view text, char typ, int len, int dec);

// A number as an N value ("% 1.15e,N,len,dec"); len < 0 asks for the natural length.
std::string N_ToVTLD(double x, int len, int dec);
// The number of a value (atof of its text), with its length and decimals; a value
// that is not of type N records a syntax error.
double N_FmVTLD(std::string_view text, int& len, int& dec);
double N_FmVTLD(std::string_view text);
// The truth of a value: a bare true letter, or a typed or bare value whose number
// truncated toward zero is not 0. Strings are false.
int L_FmVTLD(std::string_view text);

// The display text of a value: ".T."/".F.", the number in its width and decimals,
// or the unquoted string.
std::string fmtExpr(std::string_view text);
// fmtExpr of a value of the stack, without forming its text when it is a number.
std::string fmtValue(Value& v);

// d2fix (double to fixed): x written with "%*.*f"; fixLen: the length of such a text.
std::string d2fix(double x, int width, int dec);
int fixLen(std::string_view text);

// Stores a value into memory variable name, element (i, j); creates a plain
// variable on the first store. 0, or -1 with the error recorded.
int PutV(const std::string& name, int i, int j, std::string_view value);
// The value of a memory variable element in stack form; the empty text and
// "VARIABLE CANNOT BE FOUND name" when there is no such variable.
std::string GetV(const std::string& name, int i, int j);
// The value of a field of the current record ("NAME", or "B.NAME" for another work
// area) in stack form; none when the name is not a field of an open table.
std::optional<std::string> GetDb(const std::string& name);
// GetFV (field or variable): a field when there is one of that name, else the
// memory variable.
std::string GetFV(const std::string& name, int i, int j);
// PutV, GetV and GetFV for values of the stack: a number stays a number.
int PutVal(const std::string& name, int i, int j, Value& value);
void GetVal(const std::string& name, int i, int j, Value& out);
void GetFVal(const std::string& name, int i, int j, Value& out);
// PutVal and GetFVal for a step that names the same name every run: found keeps
// where the name was found, and is looked at first.
int PutValFound(const std::string& name, NameCache& found, int i, int j, Value& value);
void GetFValFound(const std::string& name, NameCache& found, int i, int j, Value& out);

// The logical values in stack form.
extern const char* const kTrue;   // "-1,L,1,0"
extern const char* const kFalse;  // "0,L,1,0"

// printf into a new text, of whatever length the format gives.
std::string strFmt(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The number of a text (atof) truncated toward zero, held within the int range
// (NaN gives 0): counts, indexes, widths and flags read from the stack.
int N_Trunc(std::string_view text);

// ---- values of the stack, read and written without going through their texts ----

// A number as "% 1.15e" writes it: a blank or minus sign, one digit, the point,
// 15 digits and the exponent. Returns the number of characters written (buf holds
// at least 32); a number that is not finite is written as printf writes it.
int NumText(double x, char* buf);
// The number that text holds when read back: x rounded to 16 significant digits.
double Round16(double x);
// The digits "%.0f" writes for x, its sign not counted; x is finite and below 10^15.
int RoundedDigits(double x);

// The number at the start of a text, as atof reads it.
double TextNum(const char* s);
// The text form of a value, formed now when it was held as a number.
const std::string& ValText(Value& v);
// The number of a value's text as atof reads it.
inline double ValNum(Value& v) {
  if (!v.hasNum) {
    v.num = TextNum(v.text.c_str());
    v.hasNum = true;
  }
  return v.num;
}
// The type of a value's text as GetTyp gives it (with its errors).
inline int ValTyp(Value& v, char& typ, int& len, int& dec) {
  if (!v.hasTyp) {
    v.truth = static_cast<signed char>(GetTyp(v.text, v.typ, v.len, v.dec));
    v.hasTyp = true;
  }
  typ = v.typ;
  len = v.len;
  dec = v.dec;
  return v.truth;
}
// The truth of a value as L_FmVTLD gives it.
int ValTrue(Value& v);
// The number of a value of type N, as N_FmVTLD.
double ValN(Value& v, int& len, int& dec);
// ValNum truncated toward zero and held within the int range, as N_Trunc.
int ValTrunc(Value& v);
// A number result, whose text is "% 1.15e,N,len,dec" of x.
void SetNum(Value& v, double x, int len, int dec);
// A number result as N_ToVTLD makes it: no "-0", and len < 0 asks for the natural length.
void SetNumN(Value& v, double x, int len, int dec);
// A logical result: its text is formed when it is read.
inline void SetLogical(Value& v, bool truth) {
  v.hasText = v.fieldBytes = false;
  v.num = truth ? -1 : 0;
  v.typ = 'L';
  v.len = 1;
  v.dec = 0;
  v.truth = 0;
  v.hasNum = v.hasTyp = true;
}
// S2N: the value with its type suffix, as SetTyp(text, GetTyp(text)) makes it.
void ValS2N(Value& v);
// A text result; what was known about the old text is forgotten.
void SetText(Value& v, std::string text);
// Moves value from into to; from keeps to's old text buffer for its next use.
void TakeValue(Value& to, Value& from);
// A value read once from an instruction's operand: its text, with its number and
// type when they can be known without an error.
Value ValueOf(std::string text);
