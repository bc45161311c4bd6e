// Cost of the contacts of one manoeuvre among 32 vehicles and 200 scenery
// pieces on a 48 x 32 inch board whose picture is 7200 x 4800 pixels with
// walls and specks of dark; and the dark-pixel mask built once at loading.
//
//   ./build/bench/bench_contacts
#include "principal.h"

#include "game/jeu.h"
#include "manoeuvres/manoeuvres.h"
#include "partie/contacts.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <memory>
#include <random>

using namespace vorlan;

namespace {

// A busy board: a dark frame, forty walls, a thousand specks.
std::shared_ptr<QImage> image_chargee()
{
    auto img = std::make_shared<QImage>(7200, 4800, QImage::Format_RGB32);
    img->fill(qRgb(190, 180, 140));
    QPainter p(img.get());
    std::mt19937 g(7);
    std::uniform_int_distribution<int> x(0, 7199), y(0, 4799), l(100, 900);
    p.setPen(QPen(Qt::black, 20));
    p.drawRect(10, 10, 7180, 4780);
    for (int i = 0; i < 40; ++i) {
        const int x0 = x(g), y0 = y(g);
        p.drawLine(x0, y0, x0 + (i % 2 ? l(g) : 0), y0 + (i % 2 ? 0 : l(g)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20));
    for (int i = 0; i < 1000; ++i)
        p.drawRect(x(g), y(g), 3, 3);
    return img;
}

struct banc {
    jeu j;
    masque_sombre m;
    banc()
    {
        j.Lefond = image_chargee();
        std::mt19937 g(11);
        std::uniform_real_distribution<double> x(2, 46), y(2, 30), a(-3.14, 3.14), t(0.3, 1.5);
        for (int i = 0; i < 32; ++i) {
            fiche_piece f;
            f.Posx = x(g);
            f.Posy = y(g);
            f.Angle = a(g);
            f.w = 1;
            f.h = 2;
            j.voitures.Add(f);
        }
        for (int i = 0; i < 200; ++i) {
            fiche_piece f;
            f.Posx = x(g);
            f.Posy = y(g);
            f.Angle = a(g);
            f.w = t(g);
            f.h = t(g);
            j.decors.Add(f);
        }
        m = masque_sombre(j);
    }
};

banc& le_banc()
{
    static banc b;
    return b;
}

// One manoeuvre of each vehicle in turn, from where it stands, and its
// contacts; the vehicles are not moved, so every run sees the same board.
void contacts_manoeuvre(benchmark::State& s, const char* commande, int difficulte)
{
    banc& b = le_banc();
    int i = 0;
    int touches = 0;
    const std::function<double()> tirage = [] { return 0.7; };
    for (auto _ : s) {
        const int v = i++ % b.j.voitures.Count() + 1;
        zepion z = b.j.voitures.Item(v);
        const position avant{z.Angle(), z.Posy(), z.Posx()};
        int d = difficulte;
        (void)executer(commande, 1, z, d, tirage);
        const auto t = contacts(b.j, b.m, v, avant, position{z.Angle(), z.Posy(), z.Posx()});
        touches += static_cast<int>(t.size());
        benchmark::DoNotOptimize(t.data());
    }
    s.counters["contacts"] = benchmark::Counter(touches, benchmark::Counter::kAvgIterations);
}

void masque(benchmark::State& s)
{
    banc& b = le_banc();
    for (auto _ : s) {
        masque_sombre m(b.j);
        benchmark::DoNotOptimize(&m);
    }
}

} // namespace

BENCHMARK_CAPTURE(contacts_manoeuvre, avancer_1, "mnu_translate", 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(contacts_manoeuvre, pivot_15, "mnu_d1", 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(contacts_manoeuvre, virage_45, "mnu_tourned", 3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(contacts_manoeuvre, virage_90, "mnu_tourned", 6)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(contacts_manoeuvre, toupie, "mnu_toupie_droit_suite", 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(contacts_manoeuvre, tonneau, "mnu_tonneau_droit_start", 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(masque)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return principal_bench<QGuiApplication>(argc, argv);
}
