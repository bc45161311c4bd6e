#pragma once
// #include "haut/haut.h" in a comment line is not an include
#include "haut/haut.h"
