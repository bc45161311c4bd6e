#include "haut/haut.h"
#include "milieu/milieu.h"
#include "bas/bas.h"
#include <vector>
