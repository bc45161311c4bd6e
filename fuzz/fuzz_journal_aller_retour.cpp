// A session written by the journal's writer, from commands chosen by the
// input on a small game whose poses and names are any the files can hold,
// reads back whole: no damage, the events in the order written, each
// piece's pose within what the number writer keeps, names exact, and the
// optional fields (a draw, an order, a shooter and target), contacts and
// mail as written.
#include "commun.h"

#include "files/champs.h"
#include "journal/journal_ecrivain.h"
#include "journal/lire_journal.h"
#include "journal/temoin_piece.h"
#include "model/collection.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDir>
#include <QFile>

#include <cmath>
#include <functional>
#include <cstring>

namespace {

using namespace vorlan;

// Gives a finite double, from raw bits or from a plain decimal. A provider that has run dry
// answers false and then the lowest value of the range, so a spent input gives -100.
double nombre(FuzzedDataProvider& f)
{
    if (f.ConsumeBool()) {
        // Any finite bit pattern: the game's pieces never hold others.
        const auto bits = f.ConsumeIntegral<std::uint64_t>();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        // NaN and the infinities become 0, since a NaN in a pose would fail every comparison in
        // proche, even with itself.
        return std::isfinite(x) ? x : 0;
    }
    // Thousandths from -100 to 100: a draw of 12345 gives 12.345.
    return f.ConsumeIntegralInRange<int>(-100000, 100000) / 1000.0;
}

// Up to 24 bytes, taken as Windows-1252 so that the name has a form in that encoding. The result
// is UTF-8, may be longer than 24 bytes, and may be empty or hold separators and line ends.
std::string nom(FuzzedDataProvider& f)
{
    const std::string octets = f.ConsumeRandomLengthString(24);
    return depuis_cp1252(QByteArray(octets.data(), static_cast<qsizetype>(octets.size())));
}

// Within half a unit of the 15th significant digit, as the number writer
// keeps them, and the double's own rounding of the digits read back.
bool proche(double ecrit, double lu)
{
    // Equal values, 0 and -0 among them, are settled before the logarithm, which has no finite
    // value at zero.
    if (ecrit == lu)
        return true;
    const double a = std::fabs(ecrit);
    // The value of the 15th significant digit. For 123.456 the logarithm is about 2.09, its floor
    // 2, and the unit 10^-12, so the reading may be off by 5e-13 plus one ulp of about 1.4e-14.
    const double unite = std::pow(10.0, std::floor(std::log10(a)) - 14);
    const double ulp = std::nextafter(a, INFINITY) - a;
    return std::fabs(ecrit - lu) <= unite * 0.5 + ulp;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    FuzzedDataProvider f(data, size);
    const QChar sep = f.ConsumeBool() ? QChar(',') : QChar('.');
    voitures v;
    decors d;
    // At least one car, so that the ranges 1 to nv below are never empty; scenery may be absent,
    // which case 1 allows for.
    const int nv = f.ConsumeIntegralInRange(1, 4);
    const int nd = f.ConsumeIntegralInRange(0, 3);
    for (int k = 0; k < nv; ++k) {
        const double x = nombre(f), y = nombre(f), a = nombre(f);
        v.Add({x, y, a, 1, 2, nom(f), nom(f)});
    }
    for (int k = 0; k < nd; ++k) {
        const double x = nombre(f), y = nombre(f), a = nombre(f);
        d.Add({x, y, a, 3, 2, nom(f), nom(f)});
    }

    const QString dossier = fuzz::chemin_temporaire(QStringLiteral("partie"));
    QDir().mkpath(dossier);
    // Starts without a journal in the folder, so that the events counted at the end come from this
    // session alone.
    QFile::remove(fichier_journal(dossier));

    // Three lists follow the session. attendus has one type per event written, and controles runs
    // parallel to it, an empty function meaning that only the type is checked. poses has entries
    // for moves only, so it needs an index of its own when read back.
    std::vector<type_evenement> attendus{type_evenement::debut};
    // The pose each event of a move left, to compare with what reads back.
    std::vector<position> poses;
    // What the optional fields and the new events must bring back, by event.
    std::vector<std::function<bool(const evenement&)>> controles(1);
    {
        // The writer lives in this block only, so it is closed and destroyed before the file is
        // read.
        journal_ecrivain j;
        j.set_synchro([](int) { return 0; });
        VERIFIER(j.ouvrir(dossier, sep).ok);
        // The opening state is written before any command moves a piece; its names can still be
        // compared at the end, its poses cannot.
        VERIFIER(j.debut(QString::fromStdString(nom(f)), QStringLiteral("decors.txt"), v, d).ok);
        const int commandes = f.ConsumeIntegralInRange(0, 24);
        // Stops when the bytes run out: the provider would then answer 0 each time and repeat the
        // first command to no purpose.
        for (int c = 0; c < commandes && f.remaining_bytes() > 0; ++c) {
            switch (f.ConsumeIntegralInRange(0, 8)) {
            case 0: {
                const int i = f.ConsumeIntegralInRange(1, nv);
                zepion& p = v.Item(i);
                // Built before memo_position and the two moves, then asked about the moved piece
                // when the manoeuvre is written; built later, it would no longer hold the state
                // before them.
                const temoin_piece t(p);
                p.memo_position();
                p.avance(f.ConsumeIntegralInRange(-20000, 20000) / 1000.0);
                p.tourne_droite(f.ConsumeIntegralInRange(-90, 90) * 0.01);
                // Any difficulty: one outside the journal's bounds is refused,
                // never written as a line its reader would distrust.
                const int difficulte = f.ConsumeIntegralInRange(-1, journal_difficulte_max + 2);
                // The draw goes from -1 to the maximum plus 2, so -1, 0 and the two values above
                // the maximum must be refused.
                const bool dedans = difficulte >= 1 && difficulte <= journal_difficulte_max;
                const std::string tirage = f.ConsumeBool() ? nom(f) : std::string();
                const ordre_journal ordre = f.ConsumeBool()
                                                ? ordre_journal{f.ConsumeIntegralInRange(1, journal_phase_max),
                                                                f.ConsumeIntegralInRange(1, journal_ordre_max)}
                                                : ordre_journal{};
                const resultat r = j.manoeuvre(i, p, "mnu_translate", QString::fromStdString(nom(f)),
                                               difficulte, t.empilees(p), QString::fromStdString(tirage), ordre);
                VERIFIER(r.ok == dedans);
                // A refused manoeuvre adds to none of the three lists, which keeps them in step.
                // The piece stays moved all the same; later events record its pose as it then
                // stands.
                if (!dedans)
                    break;
                attendus.push_back(type_evenement::manoeuvre);
                // Captures by copy, because the check runs after the session, when these locals
                // are gone. It can use mvt() without a test since the event's type is compared
                // first.
                controles.push_back([=](const evenement& e) {
                    const mouvement& m = *e.mvt();
                    return m.tirage == QString::fromStdString(tirage).toStdString() && m.ordre.phase == ordre.phase
                           && m.ordre.ligne == ordre.ligne;
                });
                // position is filled angle first, then y, then x.
                poses.push_back({p.Angle(), p.Posy(), p.Posx()});
                break;
            }
            case 1: {
                // Without scenery the choice must be a car, as the range 1 to nd would be empty.
                const bool voiture = nd == 0 || f.ConsumeBool();
                const int i = f.ConsumeIntegralInRange(1, voiture ? nv : nd);
                zepion& p = voiture ? static_cast<zepion&>(v.Item(i)) : static_cast<zepion&>(d.Item(i));
                // Only x and y change, whichever gesture is recorded; the angle is compared as it
                // stood.
                p.set_Posx(nombre(f));
                p.set_Posy(nombre(f));
                const bool glisser = f.ConsumeBool();
                VERIFIER(j.pose(glisser ? geste::glisser : geste::pivoter,
                                voiture ? genre_piece::voiture : genre_piece::decor, i, p).ok);
                attendus.push_back(glisser ? type_evenement::glisser : type_evenement::pivoter);
                // Holds the move's place in controles. A contact may add its own check before the
                // resize at the end of the loop, and without this empty entry that check would be
                // run on the move instead.
                controles.emplace_back();
                poses.push_back({p.Angle(), p.Posy(), p.Posx()});
                if (f.ConsumeBool()) {
                    // What it touched: the board, or another piece.
                    const bool bord = f.ConsumeBool();
                    // The board goes with number 0, a car with nv, which may be the very piece
                    // that moved. No name is given here, yet the check expects the touched car's
                    // name to come back.
                    const touche_journal o{bord ? genre_touche::bord : genre_touche::voiture, bord ? 0 : nv, {}};
                    VERIFIER(j.contact(voiture ? genre_piece::voiture : genre_piece::decor, i, p, {o}).ok);
                    attendus.push_back(type_evenement::contact);
                    const std::string cible = bord ? std::string() : v.Item(nv).Notes();
                    controles.push_back([=](const evenement& e) {
                        const auto& c = std::get<contact_journal>(e.donnees);
                        return c.piece.index == i && c.touches.size() == 1 && c.touches[0].genre == o.genre
                               && c.touches[0].nom == cible;
                    });
                }
                break;
            }
            case 2:
                VERIFIER(j.des(f.ConsumeIntegralInRange(1, 20), QString::fromStdString(nom(f))).ok);
                attendus.push_back(type_evenement::des);
                break;
            case 3: {
                const tir t{nombre(f), nombre(f), nombre(f), nombre(f), nombre(f)};
                const bool garde = f.ConsumeBool(), autre = f.ConsumeBool();
                const QString tireur = QString::fromStdString(nom(f)), cible = QString::fromStdString(nom(f));
                VERIFIER(j.tir(t, garde, autre, tireur, cible).ok);
                attendus.push_back(type_evenement::tir);
                // Compares the two names only; the five numbers and the two flags are written but
                // not compared.
                controles.push_back([=](const evenement& e) {
                    const auto& x = std::get<tir_journal>(e.donnees);
                    return x.tireur == tireur.toStdString() && x.cible == cible.toStdString();
                });
                break;
            }
            case 4:
                VERIFIER(j.sauvegarde(f.ConsumeBool() ? quoi_sauve::voitures : quoi_sauve::decors,
                                      QString::fromStdString(nom(f)), f.ConsumeBool()).ok);
                attendus.push_back(type_evenement::sauvegarde);
                break;
            case 5:
                VERIFIER(j.nouveau_tour().ok);
                attendus.push_back(type_evenement::tour);
                break;
            case 6:
                // Writes the game as the commands so far have left it; nothing is reloaded here.
                VERIFIER(j.chargement(QString::fromStdString(nom(f)), v, d).ok);
                attendus.push_back(type_evenement::chargement);
                break;
            case 7: {
                const QString joueur = QString::fromStdString(nom(f)), fichier = QString::fromStdString(nom(f));
                const bool reussi = f.ConsumeBool();
                VERIFIER(j.courrier(joueur, fichier, reussi).ok);
                attendus.push_back(type_evenement::courrier);
                controles.push_back([=](const evenement& e) {
                    const auto& c = std::get<courrier_journal>(e.donnees);
                    return c.joueur == joueur.toStdString() && c.fichier == fichier.toStdString() && c.reussi == reussi;
                });
                break;
            }
            default:
                VERIFIER(j.image(QString::fromStdString(nom(f)), f.ConsumeBool()).ok);
                attendus.push_back(type_evenement::image);
                break;
            }
            // Pads controles with empty functions for commands that gave no check. After the start
            // and one dice throw, attendus has 2 entries and controles 1, which becomes 2.
            controles.resize(attendus.size());
        }
        VERIFIER(j.fermer().ok);
        // Closing writes an event too, the last one expected.
        attendus.push_back(type_evenement::fin);
        controles.resize(attendus.size());
    }

    // The reader is not told which decimal separator the writer used.
    const journal_lu lu = lire_journal(fichier_journal(dossier));
    // Prints the first damage before the check that must fail here, so that the report shows the
    // cause.
    if (!lu.dommages.empty()) {
        std::fprintf(stderr, "%s\n", lu.dommages[0].message().toUtf8().constData());
        VERIFIER(lu.dommages.empty());
    }
    VERIFIER(lu.evenements.size() == attendus.size());
    std::size_t m = 0;
    for (std::size_t k = 0; k < attendus.size(); ++k) {
        const evenement& e = lu.evenements[k];
        VERIFIER(e.type == attendus[k]);
        // An empty entry is skipped, since calling an empty std::function throws.
        VERIFIER(!controles[k] || controles[k](e));
        if (const mouvement* mv = e.mvt()) {
            // m advances on moves alone, in the order in which poses was filled.
            const position& p = poses[m++];
            VERIFIER(proche(p.x, mv->piece.pose.x) && proche(p.y, mv->piece.pose.y) &&
                     proche(p.a, mv->piece.pose.a));
        }
    }
    // The first state holds every piece with its name.
    const etat_journal* g = lu.evenements[0].etat();
    VERIFIER(g && static_cast<int>(g->voitures.size()) == nv && static_cast<int>(g->decors.size()) == nd);
    // Items count from 1, the journal's vector from 0. Only the cars' names are compared.
    for (int i = 1; i <= nv; ++i)
        VERIFIER(g->voitures[size_t(i - 1)].nom == v.Item(i).Notes());
    return 0;
}
