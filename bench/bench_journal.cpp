// Cost of the turn journal: a journal line against the manoeuvre it
// records at "x1" on the demo game, the longest a line write blocks, and the
// reading, the replay and the window on a journal of 100,000 events.
//
//   ./build/bench/bench_journal
//
// The journal is written in a temporary folder (TMPDIR, /tmp by default).
#include "principal.h"

#include "dialogs/fenetre_journal.h"
#include "game/chargement.h"
#include "journal/curseur_replay.h"
#include "journal/journal_ecrivain.h"
#include "journal/ligne_journal.h"
#include "journal/lire_journal.h"
#include "journal/phrases.h"
#include "journal/temoin_piece.h"
#include "manoeuvres/manoeuvres.h"
#include "model/generateur.h"
#include "partie/ligne_etat.h"
#include "partie/partie.h"
#include "view/plateau.h"
#include "view/rendu.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

using namespace vorlan;

namespace {

using horloge = std::chrono::steady_clock;

double us(horloge::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// An 800 x 560 viewport over the selected vehicle of the board `p`,
// painted as the screen does.
void peindre_vue(plateau& p, QImage& ecran)
{
    const jeu& j = p.j;
    const zepion& v = j.voitures.Item(j.voiture_courante);
    const repere e = p.echelle();
    QPoint o(static_cast<int>(e.x_vue(v.Posx()) / twips_par_pixel) - 400,
             static_cast<int>(e.y_vue(v.Posy()) / twips_par_pixel) - 280);
    o.setX(std::clamp(o.x(), 0, std::max(0, p.Map.pixel_width() - 800)));
    o.setY(std::clamp(o.y(), 0, std::max(0, p.Map.pixel_height() - 560)));
    p.Map.render(ecran, o);
    benchmark::DoNotOptimize(ecran.constBits());
}

// The demo game laid out as at start-up, at "x1".
struct banc {
    jeu le_jeu;
    plateau p{le_jeu};
    generateur g{12345};
    banc()
    {
        const resultat r = charger_jeu(QStringLiteral(VORLAN_SOURCE_DIR "/examples/demo"),
                                       QStringLiteral("cars.txt"), QStringLiteral("decors.txt"), le_jeu);
        if (!r) {
            std::fprintf(stderr, "bench_journal: %s\n", r.message.toLocal8Bit().constData());
            std::exit(1);
        }
        p.mise_en_place(largeur_fenetre_initiale);
        reconstruire_si_zoom(p, {});
        rafraichir_plateau(p);
    }

    // The viewport over the selected vehicle, painted as the screen does.
    void peindre() { peindre_vue(p, ecran); }
    QImage ecran{800, 560, QImage::Format_RGB32};

    // What the window's command does: the manoeuvre, the piece's picture,
    // the full redraw. Right and left bends in turn keep the vehicle near.
    const char* manoeuvre(int n)
    {
        const char* c = n % 2 ? "mnu_tourned" : "mnu_tourneg";
        const int i = le_jeu.voiture_courante;
        zepion& v = le_jeu.voitures.Item(i);
        const auto maj = executer(c, 0, v, le_jeu.difficulte, g.tirage());
        if (maj == maj_image::dessiner)
            dessiner_voiture(p, i);
        else
            placer_voiture(p, i);
        rafraichir_plateau(p);
        return c;
    }
};

banc& le_banc()
{
    static banc b;
    return b;
}

QString dossier_temporaire()
{
    static QTemporaryDir d;
    return d.path();
}

// The latencies of the calls timed, for their tail.
struct latences {
    std::vector<double> us;
    void ajouter(double v) { us.push_back(v); }
    void compter(benchmark::State& state, const std::string& nom)
    {
        std::sort(us.begin(), us.end());
        auto rang = [&](double q) { return us[std::min(us.size() - 1, static_cast<std::size_t>(q * us.size()))]; };
        state.counters[nom + "_p50_us"] = rang(0.5);
        state.counters[nom + "_p999_us"] = rang(0.999);
        state.counters[nom + "_max_us"] = us.back();
        state.counters[nom + "_sur_5ms"] =
            static_cast<double>(us.end() - std::upper_bound(us.begin(), us.end(), 5000.0));
    }
};

// One manoeuvre at "x1" and its journal line in each iteration, timed
// apart: the manoeuvre is executer, the vehicle's picture rendered, the full
// redraw, and the paint of an 800 x 560 viewport over the vehicle (the paint
// is counted with the redraw, as in bench_view). Every 50th line is followed
// by a turn marker, which asks the sync thread for a sync.
void BM_manoeuvre_et_ligne(benchmark::State& state)
{
    banc& b = le_banc();
    QTemporaryDir dir(dossier_temporaire() + QStringLiteral("/ligne-XXXXXX"));
    journal_ecrivain j;
    (void)j.ouvrir(dir.path(), QLatin1Char(','));
    (void)j.debut(QStringLiteral("cars.txt"), QStringLiteral("decors.txt"), b.le_jeu.voitures, b.le_jeu.decors);
    double commandes = 0, peintures = 0, lignes = 0;
    latences l;
    int n = 0;
    for (auto _ : state) {
        const int i = b.le_jeu.voiture_courante;
        const zepion& v = b.le_jeu.voitures.Item(i);
        const auto t0 = horloge::now();
        const temoin_piece t(v);
        const char* c = b.manoeuvre(++n);
        const auto t1 = horloge::now();
        b.peindre();
        const auto t2 = horloge::now();
        (void)j.manoeuvre(i, v, c, n % 2 ? QStringLiteral("tourner à droite") : QStringLiteral("tourner à gauche"),
                    b.le_jeu.difficulte, t.empilees(v));
        if (n % 50 == 0)
            (void)j.nouveau_tour();
        const auto t3 = horloge::now();
        commandes += us(t1 - t0);
        peintures += us(t2 - t1);
        lignes += us(t3 - t2);
        l.ajouter(us(t3 - t2));
    }
    (void)j.fermer();
    const double k = static_cast<double>(state.iterations());
    state.counters["manoeuvre_us"] = (commandes + peintures) / k;
    state.counters["sans_peinture_us"] = commandes / k;
    state.counters["ligne_us"] = lignes / k;
    state.counters["ligne_pct"] = 100 * lignes / (commandes + peintures);
    state.counters["ligne_pct_sans_peinture"] = 100 * lignes / commandes;
    l.compter(state, "ligne");
}

// The menu caption of a manoeuvre, looked up as the journal line needs it.
QString legende_menu(const char* c)
{
    for (const auto* liste : {&commandes_predefinies(), &commandes_hazard(), &commandes_basiques()})
        for (const commande_menu& m : *liste)
            if (!m.separateur && m.nom == c && m.index == 0)
                return QString::fromUtf8(m.caption.data(), static_cast<qsizetype>(m.caption.size()));
    return QString::fromLatin1(c);
}

// A manoeuvre with its journal line as the window ran it before the game in
// progress had a layer of its own: the witness, the manoeuvre, the line, the
// piece's picture, the full redraw, the status line and the viewport's
// paint, in that order. Its twin below runs the same through partie.
void BM_manoeuvre_fenetre(benchmark::State& state)
{
    banc& b = le_banc();
    QTemporaryDir dir(dossier_temporaire() + QStringLiteral("/fenetre-XXXXXX"));
    journal_ecrivain j;
    (void)j.ouvrir(dir.path(), QLatin1Char(','));
    (void)j.debut(QStringLiteral("cars.txt"), QStringLiteral("decors.txt"), b.le_jeu.voitures, b.le_jeu.decors);
    int n = 0;
    for (auto _ : state) {
        const char* c = ++n % 2 ? "mnu_tourned" : "mnu_tourneg";
        const int i = b.le_jeu.voiture_courante;
        zepion& v = b.le_jeu.voitures.Item(i);
        const temoin_piece t(v);
        const auto maj = executer(c, 0, v, b.le_jeu.difficulte, b.g.tirage());
        (void)j.manoeuvre(i, v, c, legende_menu(c), b.le_jeu.difficulte, t.empilees(v));
        if (maj == maj_image::dessiner)
            dessiner_voiture(b.p, i);
        else
            placer_voiture(b.p, i);
        rafraichir_plateau(b.p);
        const QString etat = ligne_etat(b.le_jeu, v.Posx(), v.Posy(), QLatin1Char(','));
        benchmark::DoNotOptimize(etat.constData());
        b.peindre();
    }
    (void)j.fermer();
}

// The same through partie: one call, the window's redraw and caption run
// from its signals.
void BM_manoeuvre_partie(benchmark::State& state)
{
    static QTemporaryDir demo(dossier_temporaire() + QStringLiteral("/demo-XXXXXX"));
    const QDir source(QStringLiteral(VORLAN_SOURCE_DIR "/examples/demo"));
    for (const QString& f : source.entryList(QDir::Files))
        QFile::copy(source.filePath(f), QDir(demo.path()).filePath(f));
    QFile::remove(QDir(demo.path()).filePath(QStringLiteral("journal.txt")));
    generateur g(12345);
    vorlan::partie jp(g);
    jp.regler_separateur(QLatin1Char(','));
    if (!jp.ouvrir(demo.path(), QStringLiteral("cars.txt"), QStringLiteral("decors.txt"))) {
        state.SkipWithError("demo");
        return;
    }
    plateau p(jp.le_jeu());
    p.mise_en_place(largeur_fenetre_initiale);
    reconstruire_si_zoom(p, {});
    rafraichir_plateau(p);
    QImage ecran(800, 560, QImage::Format_RGB32);
    QObject::connect(&jp, &vorlan::partie::poses_changees, [&p](const changement& c) {
        if (c.quoi == changement::genre::image)
            dessiner_voiture(p, c.index);
        else
            placer_voiture(p, c.index);
        rafraichir_plateau(p);
    });
    QString titre;
    QObject::connect(&jp, &vorlan::partie::legende, [&titre](const QString& t) { titre = t; });
    int n = 0;
    for (auto _ : state) {
        (void)jp.jouer(QString::fromLatin1(++n % 2 ? "mnu_tourned" : "mnu_tourneg"), 0);
        benchmark::DoNotOptimize(titre.constData());
        peindre_vue(p, ecran);
    }
    jp.fermer();
}

// A journal line alone, with a turn marker (and its sync) every 50 lines;
// beside it, the same count of a fixed piece of work that makes no system
// call (composing the line in memory), whose tail is the machine's own
// scheduling noise.
void BM_ligne(benchmark::State& state)
{
    banc& b = le_banc();
    QTemporaryDir dir(dossier_temporaire() + QStringLiteral("/seule-XXXXXX"));
    journal_ecrivain j;
    (void)j.ouvrir(dir.path(), QLatin1Char(','));
    (void)j.debut(QStringLiteral("cars.txt"), QStringLiteral("decors.txt"), b.le_jeu.voitures, b.le_jeu.decors);
    zepion& v = b.le_jeu.voitures.Item(1);
    latences ecrites, temoins;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = horloge::now();
        if (++n % 50 == 0)
            (void)j.nouveau_tour();
        else
            (void)j.pose(geste::glisser, genre_piece::voiture, 1, v);
        const auto t1 = horloge::now();
        QByteArray x;
        ligne_journal("GLISSER", n, 20240501140000LL, QLatin1Char(','))
            .mot("voiture")
            .entier(1)
            .texte(v.Notes())
            .pose(position{v.Angle(), v.Posy(), v.Posx()})
            .entier(0)
            .terminer(x);
        benchmark::DoNotOptimize(x.constData());
        const auto t2 = horloge::now();
        ecrites.ajouter(us(t1 - t0));
        temoins.ajouter(us(t2 - t1));
    }
    (void)j.fermer();
    ecrites.compter(state, "ligne");
    temoins.compter(state, "memoire");
}

// What the sync thread waits for, on this folder's disk.
void BM_synchro_disque(benchmark::State& state)
{
    banc& b = le_banc();
    QTemporaryDir dir(dossier_temporaire() + QStringLiteral("/sync-XXXXXX"));
    journal_ecrivain j;
    double total = 0;
    j.set_synchro([&total](int fd) {
        const auto t0 = horloge::now();
        const int e = ::fdatasync(fd) == 0 ? 0 : errno;
        total += us(horloge::now() - t0);
        return e;
    });
    (void)j.ouvrir(dir.path(), QLatin1Char(','));
    (void)j.debut(QStringLiteral("cars.txt"), QStringLiteral("decors.txt"), b.le_jeu.voitures, b.le_jeu.decors);
    for (auto _ : state) {
        (void)j.pose(geste::glisser, genre_piece::voiture, 1, b.le_jeu.voitures.Item(1));
        (void)j.fermer(); // waits for the sync
        (void)j.ouvrir(dir.path(), QLatin1Char(','));
        (void)j.debut(QStringLiteral("cars.txt"), QStringLiteral("decors.txt"), b.le_jeu.voitures, b.le_jeu.decors);
    }
    (void)j.fermer();
    state.counters["fdatasync_ms"] = total / 1000 / static_cast<double>(state.iterations());
}

// A journal of 100,000 events on the demo's pieces: manoeuvres (random
// ones included), mouse steps, undos and redos, dice and shots; a turn
// marker every `par_tour` events (0: one single turn).
QString journal_100000(int par_tour)
{
    const QString dossier = dossier_temporaire() + QStringLiteral("/j%1").arg(par_tour);
    const QString nom = fichier_journal(dossier);
    if (QFileInfo::exists(nom))
        return nom;
    QDir().mkpath(dossier);
    jeu le_jeu;
    (void)charger_jeu(QStringLiteral(VORLAN_SOURCE_DIR "/examples/demo"), QStringLiteral("cars.txt"),
                QStringLiteral("decors.txt"), le_jeu);
    journal_ecrivain j;
    (void)j.ouvrir(dossier, QLatin1Char(','));
    (void)j.debut(QStringLiteral("cars.txt"), QStringLiteral("decors.txt"), le_jeu.voitures, le_jeu.decors);
    std::mt19937 des(7);
    generateur g(7);
    static const char* commandes[] = {"mnu_translate", "mnu_tourned", "mnu_tourneg", "mnu_d1", "mnu_reculer",
                                      "mnu_tonneau_rnd", "mnu_toupie_rnd", "mnu_driftd", "mnu_fish_min_rnd"};
    for (int k = 1; k < 100000; ++k) {
        if (par_tour > 0 && k % par_tour == 0) {
            (void)j.nouveau_tour();
            continue;
        }
        const int i = static_cast<int>(des() % static_cast<unsigned>(le_jeu.voitures.Count())) + 1;
        zepion& v = le_jeu.voitures.Item(i);
        const unsigned quoi = des() % 100;
        const temoin_piece t(v);
        if (quoi < 50) {
            const char* c = commandes[des() % std::size(commandes)];
            executer(c, 0, v, le_jeu.difficulte, g.tirage());
            (void)j.manoeuvre(i, v, c, QStringLiteral("tourner à droite"), le_jeu.difficulte, t.empilees(v));
        } else if (quoi < 75) {
            if (quoi % 5 == 0)
                v.memo_position();
            v.set_Posx(v.Posx() + 0.1);
            (void)j.pose(geste::glisser, genre_piece::voiture, i, v, t.empilees(v));
        } else if (quoi < 85) {
            v.undo();
            (void)j.pose(geste::annuler, genre_piece::voiture, i, v);
        } else if (quoi < 92) {
            v.redo();
            (void)j.pose(geste::refaire, genre_piece::voiture, i, v);
        } else if (quoi < 96) {
            (void)j.des(3, QStringLiteral("Résultat des 3 dés : 4 2 6  = 12"));
        } else {
            (void)j.tir(tir{10.5, 12.25, 20, 14, 0.2}, true, false);
        }
    }
    (void)j.fermer();
    return nom;
}

// Parse, turn index and every sentence of the longest turn (more than the
// window makes: it tells only the rows it shows).
void BM_lire_100000(benchmark::State& state)
{
    const QString nom = journal_100000(static_cast<int>(state.range(0)));
    std::size_t evenements = 0;
    for (auto _ : state) {
        const journal_lu lu = lire_journal(nom);
        int plus_long = 0;
        for (int t = 0; t < static_cast<int>(lu.tours.size()); ++t)
            if (lu.tours[t].fin - lu.tours[t].premier > lu.tours[plus_long].fin - lu.tours[plus_long].premier)
                plus_long = t;
        const QStringList phrases = phrases_tour(lu, plus_long, QLatin1Char(','));
        benchmark::DoNotOptimize(phrases.size());
        evenements = lu.evenements.size();
        if (!lu.dommages.empty())
            state.SkipWithError("damaged");
    }
    state.counters["evenements"] = static_cast<double>(evenements);
    state.counters["Mo"] = QFileInfo(nom).size() / 1e6;
}

// The window opened on the journal (already read), shown and painted.
void BM_fenetre_100000(benchmark::State& state)
{
    const QString nom = journal_100000(static_cast<int>(state.range(0)));
    auto lu = std::make_shared<const journal_lu>(lire_journal(nom));
    for (auto _ : state) {
        fenetre_journal f;
        f.montrer(lu, QLatin1Char(','));
        f.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(f.grab());
    }
}

// What the referee waits for: the journal read from the disk and the
// window opened on it.
void BM_ouvrir_100000(benchmark::State& state)
{
    const QString nom = journal_100000(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto lu = std::make_shared<const journal_lu>(lire_journal(nom));
        fenetre_journal f;
        f.montrer(lu, QLatin1Char(','));
        f.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(f.grab());
    }
}

// The replay: its snapshots built, then the state after events taken at
// random.
void BM_curseur_construire(benchmark::State& state)
{
    const journal_lu lu = lire_journal(journal_100000(500));
    for (auto _ : state) {
        curseur_replay c(lu);
        benchmark::DoNotOptimize(c.taille());
    }
}

void BM_curseur_aller(benchmark::State& state)
{
    const journal_lu lu = lire_journal(journal_100000(500));
    curseur_replay c(lu);
    std::mt19937 des(3);
    for (auto _ : state) {
        const etat_pieces& e = c.aller(static_cast<int>(des() % lu.evenements.size()));
        benchmark::DoNotOptimize(e.voitures.data());
    }
}

// The board at "x20" on the state right after an event of a 100,000-event
// journal, as the window shows it: the poses put on the pieces, the pieces
// drawn (a picture is rendered again only when its heading changed), the
// full redraw and the viewport painted. One step forward, or a jump to an
// event taken at random.
void pas_x20(benchmark::State& state, bool sauter)
{
    const journal_lu lu = lire_journal(journal_100000(500));
    curseur_replay c(lu);
    jeu le_jeu;
    (void)charger_jeu(QStringLiteral(VORLAN_SOURCE_DIR "/examples/demo"), QStringLiteral("cars.txt"),
                QStringLiteral("decors.txt"), le_jeu);
    plateau p(le_jeu);
    vue_initiale(p, largeur_fenetre_initiale, 20);
    QImage ecran(800, 560, QImage::Format_RGB32);
    std::mt19937 des(11);
    int k = 0;
    const int n = static_cast<int>(lu.evenements.size());
    for (auto _ : state) {
        k = sauter ? static_cast<int>(des() % static_cast<unsigned>(n)) : (k + 1) % n;
        poser(c.aller(k), le_jeu.voitures, le_jeu.decors);
        for (int i = 1; i <= le_jeu.voitures.Count(); ++i)
            dessiner_voiture(p, i);
        for (int i = 1; i <= le_jeu.decors.Count(); ++i)
            dessiner_objet(p, i);
        rafraichir_plateau(p);
        const zepion& v = le_jeu.voitures.Item(le_jeu.voiture_courante);
        const repere e = p.echelle();
        p.Map.render(ecran, QPoint(static_cast<int>(e.x_vue(v.Posx()) / twips_par_pixel) - 400,
                                   static_cast<int>(e.y_vue(v.Posy()) / twips_par_pixel) - 280));
        benchmark::DoNotOptimize(ecran.constBits());
    }
}
void BM_pas_suivant_x20(benchmark::State& state) { pas_x20(state, false); }
void BM_saut_x20(benchmark::State& state) { pas_x20(state, true); }

} // namespace

BENCHMARK(BM_pas_suivant_x20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_saut_x20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_manoeuvre_et_ligne)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_manoeuvre_fenetre)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_manoeuvre_partie)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ligne)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_synchro_disque)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_lire_100000)->Arg(500)->Arg(0)->ArgName("par_tour")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fenetre_100000)->Arg(500)->Arg(0)->ArgName("par_tour")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ouvrir_100000)->Arg(500)->Arg(0)->ArgName("par_tour")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_curseur_construire)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_curseur_aller)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return principal_bench<QApplication>(argc, argv);
}
