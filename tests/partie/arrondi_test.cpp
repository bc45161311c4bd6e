// Vorlan's own sentences round poses to the nearest hundredth of an inch and
// tenth of a degree; the status line cuts them.
#include "game/jeu.h"
#include "journal/table_evenements.h"
#include "model/pi.h"
#include "partie/jeu_ordres.h"

#include <gtest/gtest.h>

using namespace vorlan;

TEST(arrondi, the_orders_report_and_the_journal_round_where_the_status_line_cuts)
{
    struct cas {
        double x, y, degres;
        const char* rapport; // the orders report's line
        const char* ou;      // the journal's
    };
    const cas table[] = {
        {7.9999, 20, -90.004, "La Pétoire : x = 8, y = 20, cap -90°", "(8 ; 20), cap -90°"},
        {8.0049, 19.995, 45.06, "La Pétoire : x = 8, y = 20, cap 45,1°", "(8 ; 20), cap 45,1°"},
        {-0.004, 3.125, 0.04, "La Pétoire : x = 0, y = 3,13, cap 0°", "(0 ; 3,13), cap 0°"},
    };
    for (const cas& c : table) {
        jeu j;
        j.voitures.Add({.Posx = c.x, .Posy = c.y, .Angle = c.degres * PI / 180, .w = 1, .h = 2, .Notes = "La Pétoire"});
        const zepion& z = j.voitures.Item(1);
        rapport_phase r;
        r.phase = 1;
        r.vehicules = {1};
        const QStringList lignes = texte_rapport(j, r, QLatin1Char(',')).split(QLatin1Char('\n'));
        ASSERT_GE(lignes.size(), 2);
        EXPECT_EQ(lignes[1], QString::fromUtf8(c.rapport));
        EXPECT_EQ(texte_ou({z.Angle(), z.Posy(), z.Posx()}, QLatin1Char(',')), QString::fromUtf8(c.ou));
    }
}
