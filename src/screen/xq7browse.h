// BROWSE: the table of the selected work area as a grid, one record a row.
#pragma once

int Xq7Browse();
