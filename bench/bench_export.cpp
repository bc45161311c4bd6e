// Cost of what the referee sends out: the per-vehicle view files for the
// demo game and for a game of 32 vehicles at "x1" and "x5", and the board
// bitmap at "x1" and "x20" with the peak resident memory.
//
//   ./build/bench/bench_export
//
// Run each family on its own for a clean memory peak, for instance
//   ./build/bench/bench_export --benchmark_filter='BM_image/x:20'

#include "export/visibles.h"
#include "files/config.h"
#include "files/pieces.h"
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

// A field of /proc/self/status in megabytes (VmRSS now, VmHWM the peak).
double status_mo(const char* field)
{
    std::ifstream f("/proc/self/status");
    std::string ligne;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(f, ligne))
        if (ligne.rfind(prefix, 0) == 0)
            return std::stod(ligne.substr(prefix.size())) / 1024.0;
    return 0;
}

const QString demo = QStringLiteral(VORLAN_SOURCE_DIR "/examples/demo");

// The demo game as the window holds it, at zoom k x "x1".
struct partie {
    plateau p;
    QTemporaryDir sortie;

    explicit partie(int vehicules)
    {
        QDir::setCurrent(demo);
        config c;
        if (!lire_config(QStringLiteral("config.txt"), c, nullptr) || !lire_fichier_voitures("cars.txt", p.voitures)) {
            std::fprintf(stderr, "bench_export needs examples/demo\n");
            std::exit(1);
        }
        lire_fichier_decors(QStringLiteral("decors.txt"), p.decors);
        p.Lefond = std::make_shared<const QImage>(QImage(c.image).convertToFormat(QImage::Format_RGB32));
        p.largeur_plateau = c.largeur_plateau;
        p.hauteur_plateau = c.hauteur_plateau;
        p.origine_x = c.origine_x;
        p.origine_y = c.origine_y;
        p.largeur_carte = 1695;
        p.hauteur_carte = static_cast<float>(1695 * p.hauteur_plateau / p.largeur_plateau);
        p.zoom_initial = 801.0 * 15 / 1695;
        p.objet_courant = p.decors.Count() > 0 ? 1 : 0;
        // More vehicles: copies of the demo's, spread over the board with a
        // fixed seed.
        std::mt19937 gen(32);
        std::uniform_real_distribution<double> x(1, p.largeur_plateau - 1), y(1, p.hauteur_plateau - 1),
            a(-3.14, 3.14);
        const int modeles = p.voitures.Count();
        for (int i = modeles + 1; i <= vehicules; ++i) {
            const zepion& m = p.voitures.Item((i - 1) % modeles + 1);
            p.voitures.Add(x(gen), y(gen), a(gen), m.w(), m.h(), m.Notes() + std::to_string(i), m.fichier(),
                           0, 0, 0, 0);
        }
    }

    void zoomer(double k)
    {
        QDir::setCurrent(demo); // the piece pictures
        p.zoom = k * p.zoom_initial;
        p.Map.set_size(static_cast<float>(p.zoom * p.largeur_carte), static_cast<float>(p.hauteur_carte * p.zoom));
        p.zoom_rendu = 0;
        reconstruire_si_zoom(p, {});
        rafraichir_plateau(p);
        QDir::setCurrent(sortie.path()); // where the command writes
    }
};

void BM_vues(benchmark::State& state)
{
    partie g(static_cast<int>(state.range(1)));
    g.zoomer(static_cast<double>(state.range(0)));
    int fichiers = 0;
    for (auto _ : state) {
        const QStringList erreurs = sauver_visibles(g.p, QLatin1Char('.'));
        fichiers += g.p.voitures.Count();
        benchmark::DoNotOptimize(erreurs.size());
    }
    QDir::setCurrent(demo);
    state.counters["vehicules"] = g.p.voitures.Count();
    state.counters["fichiers"] = benchmark::Counter(fichiers, benchmark::Counter::kIsRate);
}
// Zoom factor x vehicle count (the demo has six).
BENCHMARK(BM_vues)->ArgsProduct({{1, 5}, {6, 32}})->ArgNames({"x", "vehicules"})->Unit(benchmark::kMillisecond);

void BM_image(benchmark::State& state)
{
    partie g(6);
    g.zoomer(static_cast<double>(state.range(0)));
    const QString nom = g.sortie.filePath(QStringLiteral("img.bmp"));
    for (auto _ : state) {
        QString erreur;
        if (!enregistrer_bmp(g.p.Map, nom, &erreur))
            state.SkipWithError(erreur.toStdString().c_str());
    }
    state.counters["Map_px"] = g.p.Map.pixel_width() * double(g.p.Map.pixel_height());
    state.counters["fichier_Mo"] = QFile(nom).size() / 1048576.0;
    state.counters["VmHWM_Mo"] = status_mo("VmHWM");
    QDir::setCurrent(demo);
}
BENCHMARK(BM_image)->Arg(1)->Arg(20)->ArgName("x")->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
