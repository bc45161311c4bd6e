// How the costs grow with the number of vehicles and the size of the board
// picture: start-up, the redraw, a zoom change to "x20" and the memory it
// holds, the view files and the view pictures, for 8, 32, 128 and 512
// vehicles on boards of 1440 x 960 (the demo's), 3600 x 2400 and
// 7200 x 4800 pixels.
//
//   ./build/bench/bench_croissance --benchmark_format=json > croissance.json
//   python3 bench/exposants.py croissance.json
//
// The vehicles are the demo's six and copies spread over the board with a
// fixed seed, each with a picture file of its own (so each has its own view
// file and view picture). Threads: 8 wherever the work is shared out.
// For a clean memory figure run one BM_memoire at a time, e.g.
//   ./build/bench/bench_croissance --benchmark_filter='BM_memoire/plateau:0/vehicules:512$'

#include "principal.h"

#include "export/image_vue.h"
#include "export/visibles.h"
#include "game/chargement.h"
#include "view/fond.h"
#include "view/plateau.h"
#include "view/rendu.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

using namespace vorlan;

namespace {

constexpr int fils = 8;

const QString demo = QStringLiteral(VORLAN_SOURCE_DIR "/examples/demo");

// Board picture sizes: the demo's own, then two generated ones.
const int largeurs[] = {1440, 3600, 7200};

// A game folder: the demo's scenery, a board of size index b, n vehicles.
struct dossier_partie {
    QTemporaryDir d;
    dossier_partie(int b, int n)
    {
        for (const QString& f : QDir(demo).entryList(QDir::Files))
            if (f != QLatin1String("config.txt") && f != QLatin1String("cars.txt"))
                QFile::copy(demo + "/" + f, d.filePath(f));
        QString fond = QStringLiteral("plateau.png");
        if (b > 0) {
            const int w = largeurs[b], h = w * 2 / 3;
            QImage big(w, h, QImage::Format_RGB32);
            big.fill(QColor(200, 190, 150));
            QPainter g(&big);
            g.fillRect(w / 2 - w / 100, h / 8, w / 50, h * 3 / 4, QColor(20, 20, 20));
            g.fillRect(w / 5, h / 3, w / 10, h / 20, QColor(30, 30, 30));
            g.end();
            fond = QStringLiteral("grand.png");
            big.save(d.filePath(fond));
        }
        QFile c(d.filePath("config.txt"));
        c.open(QIODevice::WriteOnly);
        c.write(("48;32;0;0;" + fond + "\r\n").toLatin1());
        c.close();

        jeu modele;
        charger_jeu(demo, "cars.txt", "decors.txt", modele);
        std::mt19937 gen(512);
        std::uniform_real_distribution<double> x(1, 47), y(1, 31), a(-3.14, 3.14);
        QFile v(d.filePath("cars.txt"));
        v.open(QIODevice::WriteOnly);
        const int m = modele.voitures.Count();
        for (int i = 1; i <= n; ++i) {
            const zepion& z = modele.voitures.Item((i - 1) % m + 1);
            const QString image = QStringLiteral("c%1.png").arg(i);
            QFile::copy(demo + "/" + QString::fromStdString(z.fichier()), d.filePath(image));
            const double px = i <= m ? z.Posx() : x(gen), py = i <= m ? z.Posy() : y(gen);
            const double pa = i <= m ? z.Angle() : a(gen);
            v.write(QStringLiteral("%1;%2;%3;%4;%5;V%6;%7;0;0;0;0\r\n")
                        .arg(px, 0, 'g', 10).arg(py, 0, 'g', 10).arg(pa, 0, 'g', 10)
                        .arg(z.w()).arg(z.h()).arg(i).arg(image).toLatin1());
        }
    }
};

dossier_partie& dossier(int b, int n)
{
    static std::map<std::pair<int, int>, std::unique_ptr<dossier_partie>> tous;
    auto& d = tous[{b, n}];
    if (!d)
        d = std::make_unique<dossier_partie>(b, n);
    return *d;
}

// The game loaded and shown as the window shows it at start-up.
struct vue {
    jeu le_jeu;
    plateau p{le_jeu};
    QImage ecran{800, 560, QImage::Format_RGB32};
    vue(int b, int n, double k = 1)
    {
        const resultat r = charger_jeu(dossier(b, n).d.path(), "cars.txt", "decors.txt", le_jeu);
        if (!r) {
            std::fprintf(stderr, "bench_croissance: %s\n", r.message.toLocal8Bit().constData());
            std::exit(1);
        }
        vue_initiale(p, largeur_fenetre_initiale, k);
    }
    void zoomer(double k)
    {
        p.zoom = k * p.zoom_initial;
        p.Map.set_size(static_cast<float>(p.zoom * p.largeur_carte), static_cast<float>(p.hauteur_carte * p.zoom));
        reconstruire_si_zoom(p, {}, fils);
        rafraichir_plateau(p);
    }
    // The 800 x 560 viewport over the middle of the board.
    void peindre()
    {
        p.Map.render(ecran, QPoint(std::max(0, p.Map.pixel_width() / 2 - 400),
                                   std::max(0, p.Map.pixel_height() / 2 - 280)));
        benchmark::DoNotOptimize(ecran.constBits());
    }
};

void arguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"plateau", "vehicules"});
    for (int p = 0; p < 3; ++p)
        for (int n : {8, 32, 128, 512})
            b->Args({p, n});
}

void BM_demarrage(benchmark::State& state)
{
    dossier(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        vue v(int(state.range(0)), int(state.range(1)));
        v.peindre();
    }
}
BENCHMARK(BM_demarrage)->Apply(arguments)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_redraw(benchmark::State& state)
{
    vue v(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        rafraichir_plateau(v.p);
        v.peindre();
    }
}
BENCHMARK(BM_redraw)->Apply(arguments)->Unit(benchmark::kMillisecond);

// From "x1" to "x20": the rebuild, the redraw and the viewport painted.
void BM_zoom_x20(benchmark::State& state)
{
    vue v(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        v.zoomer(20);
        v.peindre();
        state.PauseTiming();
        v.zoomer(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_zoom_x20)->Apply(arguments)->Unit(benchmark::kMillisecond)->Iterations(5);

// The resident memory of the window's view at "x20" after the viewport is
// painted; one process per figure for a clean one.
void BM_memoire(benchmark::State& state)
{
    dossier(int(state.range(0)), int(state.range(1)));
    const double avant = rss_mo();
    double apres = 0;
    for (auto _ : state) {
        vue v(int(state.range(0)), int(state.range(1)), 20);
        v.peindre();
        apres = rss_mo();
    }
    state.counters["VmRSS_Mo"] = apres;
    state.counters["avant_Mo"] = avant;
}
BENCHMARK(BM_memoire)->Apply(arguments)->Unit(benchmark::kMillisecond)->Iterations(1);

// "Save visible" without pictures: every pair, then the view files.
void BM_vues(benchmark::State& state)
{
    vue v(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        options_vue o;
        o.fils = fils;
        const resultat_visibles r =
            sauver_visibles(v.le_jeu, v.p.echelle(), v.p.Map.background(), QLatin1Char('.'), {}, o);
        if (!r.ok())
            state.SkipWithError("view files not written");
    }
}
BENCHMARK(BM_vues)->Apply(arguments)->Unit(benchmark::kMillisecond);

// The view pictures at "x1", one for each vehicle, each listing itself only.
void BM_images_vues(benchmark::State& state)
{
    vue v(int(state.range(0)), int(state.range(1)));
    std::vector<std::vector<int>> vus;
    for (int i = 1; i <= v.le_jeu.voitures.Count(); ++i)
        vus.push_back({i});
    options_vue o;
    o.image = echelle_initiale(v.p);
    o.fils = fils;
    for (auto _ : state) {
        const resultat_visibles r = ecrire_images_vues(v.le_jeu, v.p.Map.background(), vus, o);
        if (!r.ok())
            state.SkipWithError("view pictures not written");
    }
}
BENCHMARK(BM_images_vues)->Apply(arguments)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return principal_bench<QGuiApplication>(argc, argv);
}
