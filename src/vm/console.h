// Console line output.
#pragma once

extern int outcol;  // column of the console output, 0 after a line end
