// A seeded storm of moves, gestures, undos, redos, saves, loads and turns
// written to the journal while its writes fail at random moments (refused
// whole, or after a few bytes): play goes on, and once the disk takes lines
// again the take-up gives exactly the live poses and histories.
// VORLAN_STORM_SEED replays one run.
#include "aide_journal.h"

#include "journal/recuperation.h"

#include <cerrno>
#include <cstdlib>
#include <random>

namespace vorlan::test {
namespace {

void orage(unsigned graine, int evenements)
{
    SCOPED_TRACE("VORLAN_STORM_SEED=" + std::to_string(graine));
    std::mt19937 g(graine);
    auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); };
    atelier a;
    // The disk's sync is not what the storm tries, and would make it slow.
    a.j.set_synchro([](int) { return 0; });
    voitures v;
    decors d;
    commencer(a, v, d);
    // The disk: takes everything, refuses everything, or takes a few bytes
    // and then refuses.
    int panne = 0;
    bool entame = false; // mode 2: the call before took a few bytes
    a.j.set_ecriture([&](int fd, const char* p, std::size_t n) -> ssize_t {
        entame = panne == 2 && n > 3 && !entame;
        if (entame)
            return ::write(fd, p, static_cast<std::size_t>(entre(1, 3)));
        if (panne != 0) {
            errno = ENOSPC;
            return -1;
        }
        return ::write(fd, p, n);
    });
    int refus = 0;
    for (int k = 0; k < evenements; ++k) {
        if (entre(0, 19) == 0)
            panne = entre(0, 2);
        resultat r;
        const int i = entre(1, 3);
        zepion& p = v.Item(i);
        switch (entre(0, 7)) {
        case 0:
        case 1: {
            const temoin_piece t(p);
            p.memo_position();
            p.avance(0.25 * entre(1, 8));
            r = a.j.manoeuvre(i, p, "mnu_translate", QStringLiteral("Avancer"), entre(1, 6), t.empilees(p));
            break;
        }
        case 2: { // a gesture of a few steps, a vehicle's or a scenery piece's
            const bool voiture = entre(0, 1) == 0;
            collection& c = voiture ? static_cast<collection&>(v) : d;
            const int j = voiture ? i : entre(1, 2);
            const geste quoi = entre(0, 1) ? geste::glisser : geste::pivoter;
            const int pas = entre(1, 4);
            for (int s = 0; s < pas; ++s) {
                zepion& q = c.Item(j);
                const temoin_piece t(q);
                // The press keeps a vehicle's pose on its history, as the
                // mouse tools do.
                if (voiture && s == 0)
                    q.memo_position();
                q.set_Posx(q.Posx() + 0.125 * entre(-4, 4));
                q.set_Angle(q.Angle() + 0.0625 * entre(-4, 4));
                r = a.j.pose(quoi, voiture ? genre_piece::voiture : genre_piece::decor, j, q, t.empilees(q), s == 0);
                refus += !r.ok;
            }
            continue;
        }
        case 3:
            p.undo();
            r = a.j.pose(geste::annuler, genre_piece::voiture, i, p);
            break;
        case 4:
            p.redo();
            r = a.j.pose(geste::refaire, genre_piece::voiture, i, p);
            break;
        case 5:
            r = a.j.sauvegarde(entre(0, 1) ? quoi_sauve::voitures : quoi_sauve::decors, "cars_cur.txt", true);
            break;
        case 6:
            r = a.j.nouveau_tour();
            break;
        default:
            r = a.j.des(2, QStringLiteral("5 et 2"));
            break;
        }
        refus += !r.ok;
    }
    // Room again: the next write takes every line that waited.
    panne = 0;
    ASSERT_TRUE(a.j.synchroniser().ok);
    EXPECT_EQ(a.j.lignes_en_attente(), 0);
    EXPECT_GT(refus, 0) << "the storm never met a failure";

    // The program is killed here; the next start takes the journal up.
    const journal_lu lu = a.lire();
    ASSERT_TRUE(lu.dommages.empty()) << lu.dommages[0].message().toStdString();
    voitures v2;
    decors d2;
    petit_jeu(v2, d2);
    ASSERT_TRUE(appliquer(lu, v2, d2).ok);
    for (int c = 0; c < 2; ++c) {
        collection& vif = c == 0 ? static_cast<collection&>(v) : d;
        collection& repris = c == 0 ? static_cast<collection&>(v2) : d2;
        for (int i = 1; i <= vif.Count(); ++i) {
            zepion& x = vif.Item(i);
            zepion& y = repris.Item(i);
            EXPECT_NEAR(x.Posx(), y.Posx(), 1e-9) << c << " " << i;
            EXPECT_NEAR(x.Posy(), y.Posy(), 1e-9) << c << " " << i;
            EXPECT_NEAR(x.Angle(), y.Angle(), 1e-9) << c << " " << i;
            if (c == 1)
                continue;
            // The same history: undo all the way, then redo, pose by pose.
            for (int u = 0; u < 34; ++u) {
                x.undo();
                y.undo();
                ASSERT_NEAR(x.Posx(), y.Posx(), 1e-9) << i << " undo " << u;
                ASSERT_NEAR(x.Posy(), y.Posy(), 1e-9) << i << " undo " << u;
            }
            for (int u = 0; u < 34; ++u) {
                x.redo();
                y.redo();
                ASSERT_NEAR(x.Posx(), y.Posx(), 1e-9) << i << " redo " << u;
            }
        }
    }
}

TEST(journal_orage, writes_failing_at_random_lose_nothing_and_the_take_up_gives_the_live_poses)
{
    if (const char* s = std::getenv("VORLAN_STORM_SEED")) {
        orage(static_cast<unsigned>(std::strtoul(s, nullptr, 10)), 3000);
        return;
    }
    for (unsigned graine : {1u, 2u, 3u, 20261225u})
        orage(graine, 1500);
}

} // namespace
} // namespace vorlan::test
