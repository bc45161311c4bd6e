// The letter rounds a pose to the nearest hundredth of an inch and tenth of
// a degree, where the status line cuts it.
#include "courrier/lettre.h"
#include "model/collection.h"
#include "model/pi.h"

#include <gtest/gtest.h>

using namespace vorlan;

TEST(arrondi, the_letter_rounds_his_pose)
{
    struct cas {
        double x, y, degres;
        const char* pose;
    };
    const cas table[] = {
        {7.9999, 20, -90.004, "La Pétoire(8 ; 20 ; -90°)"},
        {8.0049, 19.995, 45.06, "La Pétoire(8 ; 20 ; 45,1°)"},
        {-0.004, 3.125, 0.04, "La Pétoire(0 ; 3,13 ; 0°)"},
    };
    for (const cas& c : table) {
        voitures v;
        v.Add({.Posx = c.x, .Posy = c.y, .Angle = c.degres * PI / 180, .w = 1, .h = 2, .Notes = "La Pétoire"});
        EXPECT_EQ(texte_pose(v.Item(1), QLatin1Char(',')), QString::fromUtf8(c.pose));
    }
}
