// Cost of a turn's mail: the demo game's six vehicles, each with his
// player, over a turn of 40 moves at "x1": every animation (41 frames each,
// shade and sight recomputed per frame), view picture, list and message,
// and the folder written, one player a task.
//
//   ./build/bench/bench_courrier --benchmark_filter='BM_courrier/fils:8'

#include "principal.h"

#include "courrier/courrier_tour.h"
#include "game/chargement.h"
#include "journal/journal_ecrivain.h"
#include "journal/lire_journal.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <random>

using namespace vorlan;

namespace {

const QString demo = QStringLiteral(VORLAN_SOURCE_DIR "/examples/demo");

struct tour_demo {
    QTemporaryDir dossier;
    jeu le_jeu;
    journal_lu journal;
    std::vector<joueur> joueurs;

    tour_demo()
    {
        for (const QString& f : QDir(demo).entryList(QDir::Files))
            QFile::copy(QDir(demo).filePath(f), dossier.filePath(f));
        const resultat r = charger_jeu(dossier.path(), QStringLiteral("cars.txt"), QStringLiteral("decors.txt"), le_jeu);
        if (!r) {
            std::fprintf(stderr, "bench_courrier: %s\n", r.message.toLocal8Bit().constData());
            std::exit(1);
        }
        // Forty moves of a fixed draw, each vehicle in turn: an inch or two
        // ahead and a turn of up to 30 degrees.
        journal_ecrivain w;
        if (!w.ouvrir(dossier.path(), QChar('.')).ok
            || !w.debut(QStringLiteral("cars.txt"), QStringLiteral("decors.txt"), le_jeu.voitures, le_jeu.decors).ok) {
            std::fprintf(stderr, "bench_courrier: journal\n");
            std::exit(1);
        }
        std::mt19937 g(20261225);
        std::uniform_real_distribution<double> avance(1, 2), virage(-0.5, 0.5);
        for (int k = 0; k < 40; ++k) {
            const int i = k % le_jeu.voitures.Count() + 1;
            zepion& z = le_jeu.voitures.Item(i);
            z.set_Angle(z.Angle() + virage(g));
            z.avance(avance(g));
            if (!w.manoeuvre(i, z, "mnu_avance", QStringLiteral("Avance"), 1, {}).ok)
                std::exit(1);
        }
        if (!w.fermer().ok)
            std::exit(1);
        journal = lire_journal(fichier_journal(dossier.path()));
        for (int i = 1; i <= le_jeu.voitures.Count(); ++i)
            joueurs.push_back({le_jeu.voitures.Item(i).Notes(), "Joueur " + std::to_string(i),
                               "joueur" + std::to_string(i) + "@exemple.fr"});
    }
};

void BM_courrier(benchmark::State& state)
{
    static tour_demo t;
    options_courrier o;
    o.arbitre = {QStringLiteral("Arbitre"), QStringLiteral("arbitre@exemple.fr")};
    o.fils = static_cast<int>(state.range(0));
    int images = 0;
    for (auto _ : state) {
        const resultat_courrier r = preparer_courrier(t.le_jeu, t.journal, t.joueurs, o);
        if (!r.ok()) {
            state.SkipWithError(r.erreurs.join(' ').toLocal8Bit().constData());
            return;
        }
        images = r.images;
    }
    state.counters["images"] = images;
    state.counters["joueurs"] = static_cast<double>(t.joueurs.size());
}
BENCHMARK(BM_courrier)->ArgName("fils")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return principal_bench<QGuiApplication>(argc, argv);
}
