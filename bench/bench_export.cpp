// Cost of what the referee sends out: the per-vehicle view files for the
// demo game and for a game of 32 vehicles at "x1" and "x5", and the board
// bitmap at "x1" and "x20" with the peak resident memory.
//
//   ./build/bench/bench_export
//
// Run each family on its own for a clean memory peak, for instance
//   ./build/bench/bench_export --benchmark_filter='BM_image/x:20'

#include "principal.h"

#include "export/visibles.h"
#include "game/chargement.h"
#include "view/export_bmp.h"
#include "view/fond.h"
#include "view/rendu.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

using namespace vorlan;

namespace {

const QString demo = QStringLiteral(VORLAN_SOURCE_DIR "/examples/demo");

// The demo game as the window holds it, with more vehicles when asked.
struct partie_demo {
    jeu le_jeu;
    plateau p{le_jeu};
    QTemporaryDir sortie;

    explicit partie_demo(int vehicules)
    {
        const resultat r = charger_jeu(demo, QStringLiteral("cars.txt"), QStringLiteral("decors.txt"), le_jeu);
        if (!r) {
            std::fprintf(stderr, "bench_export: %s\n", r.message.toLocal8Bit().constData());
            std::exit(1);
        }
        p.mise_en_place(largeur_fenetre_initiale);
        // More vehicles: copies of the demo's, spread over the board with a
        // fixed seed.
        std::mt19937 gen(32);
        std::uniform_real_distribution<double> x(1, le_jeu.largeur_plateau - 1), y(1, le_jeu.hauteur_plateau - 1),
            a(-3.14, 3.14);
        const int modeles = le_jeu.voitures.Count();
        for (int i = modeles + 1; i <= vehicules; ++i) {
            const zepion& m = le_jeu.voitures.Item((i - 1) % modeles + 1);
            le_jeu.voitures.Add({.Posx = x(gen), .Posy = y(gen), .Angle = a(gen), .w = m.w(), .h = m.h(),
                                 .Notes = m.Notes() + std::to_string(i), .fichier = m.fichier()});
        }
        // The command writes its files in the game's folder: a scratch one.
        le_jeu.dossier = sortie.path();
    }

    void zoomer(double k)
    {
        p.zoom = k * p.zoom_initial;
        p.Map.set_size(static_cast<float>(p.zoom * p.largeur_carte), static_cast<float>(p.hauteur_carte * p.zoom));
        reconstruire(p, {});
        rafraichir_plateau(p);
    }
};

void BM_vues(benchmark::State& state)
{
    partie_demo g(static_cast<int>(state.range(1)));
    g.zoomer(static_cast<double>(state.range(0)));
    int fichiers = 0;
    for (auto _ : state) {
        const resultat_visibles r = sauver_visibles(g.le_jeu, g.p.echelle(), g.p.Map.background(), QLatin1Char('.'));
        fichiers += g.le_jeu.voitures.Count();
        benchmark::DoNotOptimize(r.erreurs.size());
    }
    state.counters["vehicules"] = g.p.j.voitures.Count();
    state.counters["fichiers"] = benchmark::Counter(fichiers, benchmark::Counter::kIsRate);
}
// Zoom factor x vehicle count (the demo has six).
BENCHMARK(BM_vues)->ArgsProduct({{1, 5}, {6, 32}})->ArgNames({"x", "vehicules"})->Unit(benchmark::kMillisecond);

void BM_image(benchmark::State& state)
{
    partie_demo g(6);
    g.zoomer(static_cast<double>(state.range(0)));
    const QString nom = g.sortie.filePath(QStringLiteral("img.bmp"));
    for (auto _ : state) {
        const resultat r = enregistrer_bmp(g.p.Map, nom);
        if (!r)
            state.SkipWithError(r.message.toStdString().c_str());
    }
    state.counters["Map_px"] = g.p.Map.pixel_width() * double(g.p.Map.pixel_height());
    state.counters["fichier_Mo"] = QFile(nom).size() / 1048576.0;
    state.counters["VmHWM_Mo"] = status_mo("VmHWM");
}
BENCHMARK(BM_image)->Arg(1)->Arg(20)->ArgName("x")->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return principal_bench<QGuiApplication>(argc, argv);
}
