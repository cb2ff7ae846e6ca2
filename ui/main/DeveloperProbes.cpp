#include "ui/main/DeveloperProbes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/dialog/DialogView.h"
#include "ui/main/CTavrixLanveroDlg.h"
#include "ui/main/GatewayTableView.h"
#include "ui/main/TableFilter.h"

namespace lanvero {

namespace {

long MsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
}

// An empty variable counts as unset, so LANVERO_SCREENSHOT= takes no picture.
const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The plant dialog once it is open: `act` runs in it (ticks, the write), then its
// picture goes to `file` and it closes.
void ShootPlantDialog(const std::string& file, std::function<void(QDialog&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, file, act = std::move(act)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QStringLiteral("plantDialog")) return;
        timer->stop();
        timer->deleteLater();
        act(*dialog);
        if (!dialog->grab().save(QString::fromStdString(file), "PNG"))
            std::fprintf(stderr, "lanvero: cannot write the screenshot %s\n", file.c_str());
        dialog->reject();
    });
    timer->start();
}

}  // namespace

long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The number starts after the six characters of "VmHWM:"; strtol skips the blanks and
        // stops at the unit, so "VmHWM:   51200 kB" gives 51200. Without /proc the loop never runs
        // and the answer is 0.
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

bool InstallDeveloperProbes(CTavrixLanveroDlg& window,
                            std::chrono::steady_clock::time_point start) {
    const bool probe = Env("LANVERO_STARTUP_PROBE") != nullptr;
    const char* shotFile = Env("LANVERO_SCREENSHOT");
    if (!probe && !shotFile) return false;

    CTavrixLanveroDlg* w = &window;
    if (probe) {
        const bool endAtShown = std::string(Env("LANVERO_STARTUP_PROBE")) == "shown";
        w->SetShownObserver([start, endAtShown] {
            std::printf("shown %ld\n", MsSince(start));
            std::fflush(stdout);
            // The first refresh may already be running; a measurement of the start
            // alone does not wait for it.
            if (endAtShown) std::_Exit(0);
        });
    }
    const std::string file = shotFile ? shotFile : "";
    const int row = Env("LANVERO_SCREENSHOT_ROW") ? std::atoi(Env("LANVERO_SCREENSHOT_ROW")) : 0;
    // "WIDTHxHEIGHT" in pixels: the window enlarged to that size first.
    int width = 0, height = 0;
    if (const char* size = Env("LANVERO_SCREENSHOT_SIZE"))
        std::sscanf(size, "%dx%d", &width, &height);
    // "COLUMN" or "COLUMN,desc": the table sorted as clicks on that header do.
    int sortColumn = -1;
    bool descending = false;
    if (const char* sort = Env("LANVERO_SCREENSHOT_SORT")) {
        sortColumn = std::atoi(sort);
        descending = std::string(sort).find(",desc") != std::string::npos;
    }
    // Text for the filter bar, opened with it before the picture is taken.
    const std::string filter =
        Env("LANVERO_SCREENSHOT_FILTER") ? Env("LANVERO_SCREENSHOT_FILTER") : "";
    auto done = std::make_shared<bool>(false);
    w->SetRefreshObserver([w, probe, file, row, width, height, sortColumn, descending, filter,
                           start, done] {
        if (*done) return;
        *done = true;
        if (!file.empty() && w->View()) {
            // Without a size, the template's: a small screen would have made it smaller.
            if (width > 0 && height > 0) {
                w->View()->resize(width, height);
            } else {
                w->View()->resize(w->View()->TemplateSize());
            }
            if (sortColumn >= 0 && w->TableView()) {
                w->TableView()->SortBy(sortColumn,
                                       descending ? Qt::DescendingOrder : Qt::AscendingOrder);
            }
            // The row of the table (not of the sorted view) is selected.
            w->Model().SelectRow(idc::kTable, row);
            if (!filter.empty() && w->Filter()) {
                w->Filter()->Open();
                w->Filter()->SetText(QString::fromStdString(filter));
            }
            // A saved list's restore view (and, with _WRITE, after its restore),
            // or the shared set of the selected rows "ROW,ROW;field=value".
            const char* restore = Env("LANVERO_SCREENSHOT_RESTORE");
            const char* shared = Env("LANVERO_SCREENSHOT_SHARED");
            if (restore) {
                const QString list = QString::fromLocal8Bit(restore);
                const bool write = Env("LANVERO_SCREENSHOT_WRITE") != nullptr;
                w->SetRestorePathChooser([list] { return list; });
                ShootPlantDialog(file, [write](QDialog& d) {
                    if (write) d.findChild<QPushButton*>(QStringLiteral("plantWrite"))->click();
                });
                w->OnRestoreCommand();
            } else if (shared && w->TableView() && w->TableView()->List()) {
                const QString spec = QString::fromLocal8Bit(shared);
                const QStringList rows = spec.section(';', 0, 0).split(',');
                const QString field = spec.section(';', 1).section('=', 0, 0);
                const std::string value = spec.section(';', 1).section('=', 1).toStdString();
                w->SetSeveralRows(true);
                QTreeView* list = w->TableView()->List();
                list->clearSelection();
                // As Ctrl+clicks do: each row added and made current, so the form
                // follows the last.
                // The rows are the table's, as LANVERO_SCREENSHOT_ROW's.
                for (const QString& r : rows) {
                    for (int v = 0; v < list->model()->rowCount(); ++v) {
                        if (w->TableView()->TableRow(v) != r.toInt()) continue;
                        list->selectionModel()->setCurrentIndex(
                            list->model()->index(v, 0),
                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
                    }
                }
                if (field == QStringLiteral("port")) w->Model().SetText(idc::kPort, value);
                ShootPlantDialog(file, [field](QDialog& d) {
                    if (auto* box = d.findChild<QCheckBox*>(field)) box->setChecked(true);
                    d.findChild<QPushButton*>(QStringLiteral("plantWrite"))->click();
                });
                w->OnSetSelectedCommand();
            } else {
                const QPixmap picture = w->View()->grab();
                if (!picture.save(QString::fromStdString(file), "PNG")) {
                    std::fprintf(stderr, "lanvero: cannot write the screenshot %s\n", file.c_str());
                }
            }
        }
        if (probe) {
            std::printf("refreshed %ld vmhwm_kb=%ld\n", MsSince(start), PeakResidentKb());
            std::fflush(stdout);
        }
        w->EndDialog(kIdCancel);
    });
    return true;
}

}  // namespace lanvero
