// Work areas: the four areas and their open tables.
#pragma once

int dbInit();
int dbReset();  // closes every open area and selects area A
int dbOPEN(int area);  // 1 when the area (-1: the selected one) has a table open
