// The take-up count and its time against a model kept here: a session
// written by the journal's writer from commands chosen by the input
// (manoeuvres, undo, redo, gestures on vehicles and scenery, saves that work
// or fail, loads, new runs with or without a take-up, take-ups from an
// event, contacts, dice, turns, a clock that may go back), then read back.
// The model knows each event it wrote: whether it starts a gesture, which
// pieces it moves, whether it was set aside; from that alone it counts the
// moves after the save points and names the time of the last one in the
// file, which `analyser` must give too.
#include "commun.h"

#include "journal/journal_ecrivain.h"
#include "journal/lire_journal.h"
#include "journal/recuperation.h"
#include "journal/temoin_piece.h"
#include "model/collection.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDir>
#include <QFile>

namespace {

using namespace vorlan;

enum class sorte {
    autre,          // moves nothing, saves nothing
    voiture,        // a vehicle move; `debut`: it is not a later step of a gesture
    decor,          // a scenery move; `debut` as above
    sauve_voitures, // a save point of the vehicles ("&Save" that worked, "&Load")
    sauve_decors,   // "Save Objects" that worked
    depart,         // a start that took nothing up: a save point of both
    reprise,        // a take-up from an event: it moves every piece
};

struct ecrit {
    sorte s = sorte::autre;
    bool debut = true;
    horodatage quand = 0;
    bool ecarte = false;
};

struct modele {
    int deplacements = 0;
    horodatage dernier = 0;
};

modele compter(const std::vector<ecrit>& ev)
{
    int sv = -1, sd = -1;
    for (int k = 0; k < static_cast<int>(ev.size()); ++k) {
        const sorte s = ev[static_cast<std::size_t>(k)].s;
        if (s == sorte::sauve_voitures || s == sorte::depart)
            sv = k;
        if (s == sorte::sauve_decors || s == sorte::depart)
            sd = k;
    }
    modele m;
    for (int k = 0; k < static_cast<int>(ev.size()); ++k) {
        const ecrit& e = ev[static_cast<std::size_t>(k)];
        if (e.ecarte)
            continue;
        const bool apres = (e.s == sorte::voiture && k > sv) || (e.s == sorte::decor && k > sd)
                           || (e.s == sorte::reprise && (k > sv || k > sd));
        if (!apres)
            continue;
        m.dernier = e.quand;
        if (e.debut)
            ++m.deplacements;
    }
    return m;
}

horodatage heure_de(int s)
{
    return 20240501000000LL + (s / 3600) * 10000 + (s / 60 % 60) * 100 + s % 60;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    FuzzedDataProvider f(data, size);
    voitures v;
    decors d;
    v.Add({6, 7, 0, 1, 2, "Requin", "a.png"});
    v.Add({15, 18, 1.5, 1, 2, "Vipère", "b.png"});
    d.Add({10, 24, 0, 4, 3, "Hangar", "c.png"});
    d.Add({30, 26, 0.3, 6, 2, "", "d.png"});

    const QString dossier = fuzz::chemin_temporaire(QStringLiteral("reprise"));
    QDir().mkpath(dossier);
    QFile::remove(fichier_journal(dossier));

    // The lines go to memory: the writer's own code runs, the disk does not.
    QByteArray octets;
    int secondes = 43200;
    journal_ecrivain j;
    j.set_horloge([&] { return heure_de(secondes); });
    j.set_ecriture([&](int, const char* p, std::size_t n) {
        octets.append(p, static_cast<qsizetype>(n));
        return static_cast<ssize_t>(n);
    });
    std::vector<ecrit> ev;
    auto noter = [&](const resultat& r, sorte s, bool debut = true) {
        VERIFIER(r.ok);
        ev.push_back({s, debut, heure_de(secondes), false});
    };
    auto ouvrir = [&](bool reprise) {
        const journal_lu lu = lire_journal_octets(octets);
        VERIFIER(j.ouvrir(dossier, QLatin1Char(','), &lu).ok);
        noter(j.debut("cars.txt", "decors.txt", v, d), reprise ? sorte::autre : sorte::depart);
        if (reprise)
            noter(j.reprise(1, 0), sorte::autre);
    };
    ouvrir(false);

    // The last step written: a gesture goes on only right after it.
    bool en_geste = false;
    genre_piece genre_geste = genre_piece::voiture;
    int piece_geste = 0;
    geste quoi_geste = geste::glisser;
    int ordres = 0;
    // Each new start and take-up reads the journal again: a few are enough
    // to reach every rule, and the harness stays fast.
    int relectures = 0;
    while (f.remaining_bytes() > 0 && ordres++ < 60) {
        const int op = f.ConsumeIntegralInRange(0, 13);
        bool reste_en_geste = false;
        switch (op) {
        case 0: { // a manoeuvre
            const int i = f.ConsumeIntegralInRange(1, 2);
            zepion& p = v.Item(i);
            const temoin_piece t(p);
            p.memo_position();
            p.avance(1);
            noter(j.manoeuvre(i, p, "mnu_translate", QStringLiteral("Avancer 1"), 1, t.empilees(p)), sorte::voiture);
            break;
        }
        case 1:   // a gesture starts
        case 2: { // or goes on, when one is under way
            const bool suite = op == 2 && en_geste;
            if (!suite) {
                genre_geste = f.ConsumeBool() ? genre_piece::voiture : genre_piece::decor;
                piece_geste = f.ConsumeIntegralInRange(1, 2);
                quoi_geste = f.ConsumeBool() ? geste::glisser : geste::pivoter;
            }
            collection& c = genre_geste == genre_piece::voiture ? static_cast<collection&>(v) : d;
            zepion& p = c.Item(piece_geste);
            const temoin_piece t(p);
            if (!suite && genre_geste == genre_piece::voiture)
                p.memo_position();
            p.set_Posx(p.Posx() + 0.5);
            noter(j.pose(quoi_geste, genre_geste, piece_geste, p, t.empilees(p), !suite),
                  genre_geste == genre_piece::voiture ? sorte::voiture : sorte::decor, !suite);
            reste_en_geste = true;
            break;
        }
        case 3:
        case 4: { // undo, redo
            zepion& p = v.Item(1);
            op == 3 ? p.undo() : p.redo();
            noter(j.pose(op == 3 ? geste::annuler : geste::refaire, genre_piece::voiture, 1, p), sorte::voiture);
            break;
        }
        case 5: { // a save, that works or not
            const bool voitures_ = f.ConsumeBool();
            const bool reussi = f.ConsumeBool();
            noter(j.sauvegarde(voitures_ ? quoi_sauve::voitures : quoi_sauve::decors, "x.txt", reussi),
                  !reussi ? sorte::autre : voitures_ ? sorte::sauve_voitures : sorte::sauve_decors);
            break;
        }
        case 6:
            noter(j.chargement("cars_cur.txt", v, d), sorte::sauve_voitures);
            break;
        case 7: { // the program stops (closed or killed) and starts again
            if (++relectures > 6)
                break;
            if (f.ConsumeBool()) {
                VERIFIER(j.fermer().ok);
                ev.push_back({sorte::autre, true, heure_de(secondes), false});
            } else {
                j.set_ecriture([](int, const char*, std::size_t n) { return static_cast<ssize_t>(n); });
                j.fermer(); // its FIN never reaches the file, as after a kill
                j.set_ecriture([&](int, const char* p, std::size_t n) {
                    octets.append(p, static_cast<qsizetype>(n));
                    return static_cast<ssize_t>(n);
                });
            }
            ouvrir(f.ConsumeBool());
            break;
        }
        case 8: { // the clock moves, maybe back
            secondes = std::clamp(secondes + f.ConsumeIntegralInRange(-7200, 7200), 0, 86399);
            break;
        }
        case 9: { // take up from an earlier event
            if (++relectures > 6)
                break;
            const journal_lu lu = lire_journal_octets(octets);
            VERIFIER(lu.evenements.size() == ev.size());
            const int k = f.ConsumeIntegralInRange<int>(0, static_cast<int>(ev.size()) - 1);
            const resultat r = j.reprise_evenement(lu, k, v, d);
            VERIFIER(r.ok == !ev[static_cast<std::size_t>(k)].ecarte);
            if (r.ok) {
                for (std::size_t i = static_cast<std::size_t>(k) + 1; i < ev.size(); ++i)
                    ev[i].ecarte = true;
                ev.push_back({sorte::reprise, true, heure_de(secondes), false});
            }
            break;
        }
        case 10: // a contact of the piece just moved, which leaves a gesture going on
            if (en_geste) {
                collection& c = genre_geste == genre_piece::voiture ? static_cast<collection&>(v) : d;
                noter(j.contact(genre_geste, piece_geste, c.Item(piece_geste), {{genre_touche::bord, 0, {}}}),
                      sorte::autre);
                reste_en_geste = true;
            }
            break;
        case 11:
            noter(j.des(2, QStringLiteral("3 4")), sorte::autre);
            break;
        case 12:
            noter(j.nouveau_tour(), sorte::autre);
            break;
        default:
            noter(j.tir(tir{1, 2, 3, 4, 0.1}, true, false, QStringLiteral("Requin")), sorte::autre);
            break;
        }
        en_geste = reste_en_geste;
    }

    const journal_lu lu = lire_journal_octets(octets);
    VERIFIER(lu.dommages.empty());
    VERIFIER(lu.evenements.size() == ev.size());
    for (std::size_t k = 0; k < ev.size(); ++k) {
        VERIFIER(lu.evenements[k].ecarte == ev[k].ecarte);
        VERIFIER(lu.evenements[k].quand == ev[k].quand);
    }
    const modele m = compter(ev);
    const recuperation r = analyser(lu, v, d);
    VERIFIER(r.deplacements == m.deplacements);
    VERIFIER(m.deplacements == 0 || r.dernier == m.dernier);
    VERIFIER(r.concorde);
    VERIFIER(r.lignes_perdues == 0);
    j.set_ecriture([](int, const char*, std::size_t n) { return static_cast<ssize_t>(n); });
    return 0;
}
