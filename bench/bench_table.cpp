// Prints the one performance table from the benchmarks' JSON outputs (scripts/bench.sh):
//
//   bench_table DIR        reads DIR/<program>-<scale>x.json, scales 1 and 10
//
// Every step is printed beside the floor its label names ("floor=BM_Floor_...;what"), as a
// ratio of CPU times (medians of the repetitions), with its wall time beside, and its 10x
// time over its 1x time. Steps labelled "goal=<ms>;what" are printed against that goal;
// "memory;what" rows give the memory a step added beside the file it shows. Window steps
// also give the longest stall of the event loop.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <cstdio>

namespace {

struct Figure {
    double cpu = 0, wall = 0;  // ms
    QString label;
    QJsonObject counters;
    bool present = false;
};

// The figures of one program at one scale, by run name, and the names in the program's order.
struct Program {
    QMap<QString, Figure> figures;
    QStringList order;
    Figure value(const QString& name) const { return figures.value(name); }
    // A floor by the name a label gives it: the benchmark's own name, or that name with the
    // library's suffixes ("/process_time", "/iterations:3").
    Figure floor(const QString& name) const {
        if (figures.contains(name)) return figures.value(name);
        for (auto f = figures.begin(); f != figures.end(); ++f)
            if (f.key().startsWith(name + "/")) return f.value();
        return {};
    }
};
// program -> its figures, for one scale.
using Run = QMap<QString, Program>;

double toMs(double t, const QString& unit) {
    if (unit == "ns") return t / 1e6;
    if (unit == "us") return t / 1e3;
    if (unit == "s") return t * 1e3;
    return t;
}

void take(const QJsonObject& b, Figure& f) {
    const QString unit = b["time_unit"].toString();
    f.cpu = toMs(b["cpu_time"].toDouble(), unit);
    f.wall = toMs(b["real_time"].toDouble(), unit);
    f.counters = b;
    f.present = true;
}

// The median of the repetitions where there are some, else the single run.
void readFile(const QString& path, Program& out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    // The library writes a coefficient of variation over zeros as a bare NaN, which JSON
    // does not allow.
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QRegularExpression(":\\s*-?(nan|inf|infinity)\\b", QRegularExpression::CaseInsensitiveOption), ": null");
    QJsonParseError error;
    const QJsonArray runs = QJsonDocument::fromJson(text.toUtf8(), &error).object()["benchmarks"].toArray();
    if (runs.isEmpty())
        std::fprintf(stderr, "bench_table: no benchmarks read from %s (%s at %d)\n", qPrintable(path),
                     qPrintable(error.errorString()), error.offset);
    QMap<QString, bool> hasMedian;
    for (const auto& v : runs) {
        const QJsonObject b = v.toObject();
        if (b["aggregate_name"].toString() == "median") hasMedian[b["run_name"].toString()] = true;
    }
    for (const auto& v : runs) {
        const QJsonObject b = v.toObject();
        if (b.contains("error_occurred") && b["error_occurred"].toBool()) continue;
        const QString name = b["run_name"].toString();
        if (!out.order.contains(name)) out.order << name;
        Figure& f = out.figures[name];
        if (!b["label"].toString().isEmpty()) f.label = b["label"].toString();
        const bool median = b["aggregate_name"].toString() == "median";
        const bool single = b["run_type"].toString() == "iteration" && !hasMedian.value(name);
        if (median || (single && !f.present)) take(b, f);
    }
}

QString ms(double v) {
    if (v <= 0) return "-";
    if (v < 0.1) return QString::number(v * 1000, 'f', 1) + " µs";
    if (v < 10) return QString::number(v, 'f', 2) + " ms";
    if (v < 1000) return QString::number(v, 'f', 1) + " ms";
    return QString::number(v / 1000, 'f', 2) + " s";
}

QString ratio(double a, double b) { return a > 0 && b > 0 ? QString::number(a / b, 'f', 2) + "x" : "-"; }

void row(const QStringList& cells) { std::printf("| %s |\n", qPrintable(cells.join(" | "))); }

// What a label says: its kind ("floor=X", "floor", "goal=N", "memory") and the words.
QPair<QString, QString> splitLabel(const QString& label) {
    const int semi = label.indexOf(';');
    return semi < 0 ? qMakePair(label, QString()) : qMakePair(label.left(semi), label.mid(semi + 1));
}

void printSteps(const QString& program, const Run& one, const Run& ten) {
    const Program& a = one[program];
    const Program b = ten.value(program);
    for (const QString& name : a.order) {
        const Figure& s1 = a.figures[name];
        const auto [kind, what] = splitLabel(s1.label);
        if (kind == "memory") continue;
        const Figure s10 = b.value(name);
        QString floorName, floor1, floor10, r1 = "-", r10 = "-";
        if (kind.startsWith("floor=")) {
            floorName = kind.mid(6);
            const Figure f1 = a.floor(floorName), f10 = b.floor(floorName);
            floor1 = ms(f1.cpu);
            r1 = ratio(s1.cpu, f1.cpu);
            r10 = ratio(s10.cpu, f10.cpu);
        } else if (kind.startsWith("goal=")) {
            const double goal = kind.mid(5).toDouble();
            floor1 = "goal " + ms(goal);
            r1 = ratio(s1.cpu, goal);
            r10 = ratio(s10.cpu, goal);
        } else if (kind == "floor") {
            floor1 = "(floor)";
        }
        QString stall = "-";
        if (s1.counters.contains("stall_ms") || s10.counters.contains("stall_ms"))
            stall = ms(s1.counters["stall_ms"].toDouble()) + " / " + ms(s10.counters["stall_ms"].toDouble());
        row({program + " " + QString(name).remove(QRegularExpression("^BM_")), what.isEmpty() ? "" : what,
             ms(s1.cpu), ms(s1.wall), floor1, r1, ms(s10.cpu), ms(s10.wall), r10, ratio(s10.cpu, s1.cpu), stall});
    }
}

void printMemory(const Run& one, const Run& ten) {
    for (auto p = one.begin(); p != one.end(); ++p)
        for (const QString& name : p->order) {
            const Figure& s1 = p->figures[name];
            const auto [kind, what] = splitLabel(s1.label);
            if (kind != "memory") continue;
            const Figure s10 = ten.value(p.key()).value(name);
            auto cell = [](const Figure& f) {
                const double added = f.counters["added_MB"].toDouble(), file = f.counters["file_MB"].toDouble();
                if (!f.present || file <= 0) return QString("-");
                return QString("%1 MB for %2 MB: %3").arg(added, 0, 'f', 2).arg(file, 0, 'f', 2).arg(ratio(added, file));
            };
            row({p.key() + " " + QString(name).remove(QRegularExpression("^BM_")), what, cell(s1), cell(s10)});
        }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_table DIR\n");
        return 2;
    }
    Run one, ten;
    const QDir dir(argv[1]);
    const QRegularExpression name("^(.*)-(1|10)x\\.json$");
    QStringList programs;
    for (const QString& f : dir.entryList({"*.json"}, QDir::Files, QDir::Name)) {
        const auto m = name.match(f);
        if (!m.hasMatch()) continue;
        readFile(dir.filePath(f), m.captured(2) == "1" ? one[m.captured(1)] : ten[m.captured(1)]);
        if (!programs.contains(m.captured(1))) programs << m.captured(1);
    }
    row({"Step", "What", "1x CPU", "1x wall", "Floor 1x CPU", "Ratio 1x", "10x CPU", "10x wall", "Ratio 10x",
         "10x/1x", "Longest stall 1x / 10x"});
    row({"---", "---", "---:", "---:", "---:", "---:", "---:", "---:", "---:", "---:", "---:"});
    for (const QString& p : programs) printSteps(p, one, ten);
    std::printf("\n");
    row({"Memory", "What", "1x", "10x"});
    row({"---", "---", "---:", "---:"});
    printMemory(one, ten);
    return 0;
}
