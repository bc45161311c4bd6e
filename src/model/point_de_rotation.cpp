#include "point_de_rotation.h"

namespace vorlan {

pivot point_de_rotation(int difficulte, double w, double h)
{
    switch (difficulte) {
    case 2: return {-h / 2, -w / 2, false}; // rear left
    case 3: return {-h / 2, w / 2, false};  // rear right
    case 5: return {h / 2, -w / 2, false};  // front left
    case 6: return {h / 2, w / 2, false};   // front right
    default: return {0, 0, true};           // 1, 4 and anything else: centre
    }
}

} // namespace vorlan
