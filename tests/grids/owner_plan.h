#pragma once
// The owner of a planning control in the plan tests: a plan shown in a
// window of its own over a tree of roots (one row each, some with children),
// whose works come from a table by row index and whose events are recorded.
#include <QApplication>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "grids/qv_plan.h"
#include "tests/common/gui_test_env.h"

namespace owner_plan {

struct OwnerPlan {
    // `rowCount` roots; the plan width x height; columns of the given
    // fixed widths (none: no grid area).
    explicit OwnerPlan(int rowCount = 10, int width = 600, int height = 400,
                       std::vector<int> columnWidths = {100, 80}) {
        for (int i = 0; i < rowCount; ++i) {
            auto* node = new Smp_Node_Ex(reinterpret_cast<void*>(intptr_t(i + 1)));
            tree.add_root(node);
            nodes.push_back(node);
        }
        for (size_t i = 0; i < columnWidths.size(); ++i)
            plan->Columns()->Add(u"C" + std::u16string(1, char16_t(u'0' + i)), columnWidths[i],
                                 true);
        plan->OnGetWorks = [this](TObject*, QV::TRow* row) {
            auto found = works.find(int(reinterpret_cast<intptr_t>(row->Node->data)) - 1);
            if (found == works.end()) return;
            for (const QV::TWork& w : found->second)
                row->AddWork(w);
        };
        plan->OnMoveWork = [this](TObject*, QV::TWork* work, int days) {
            moves.push_back({work->Row->Index, work->Start, days});
        };
        plan->OnSetLink = [this](TObject*, QV::TWork* from, QV::TLinkType fromType, QV::TWork* to,
                                 QV::TLinkType toType) {
            setLinks.push_back({from->Row->Index, from->Start, int(fromType), to->Row->Index,
                                to->Start, int(toType)});
        };
        plan->SetBounds(0, 0, width, height);
        plan->Widget()->show();
        QApplication::processEvents();
    }
    ~OwnerPlan() { plan.reset(); }

    // Rebuilds the rows from the tree with the works of the table.
    void rebuild() {
        plan->setRoot(nodes.empty() ? nullptr : nodes.front());
        QApplication::processEvents();
    }
    QWidget* widget() const { return plan->Widget(); }
    QImage paint() {
        QApplication::processEvents();
        return widget()->grab().toImage();
    }
    // The middle of a row in the time area at a day's x plus dx.
    QPoint at(int day, int row, int dx = 0) const {
        return QPoint(plan->DayToPixel(day) + dx, plan->RowToPixel(row) + plan->rows.Height / 2);
    }

    struct Move {
        int row, start, days;
        bool operator==(const Move&) const = default;
    };
    struct SetLink {
        int fromRow, fromStart, fromType, toRow, toStart, toType;
        bool operator==(const SetLink&) const = default;
    };

    Smp_Tree tree;
    std::vector<Smp_Node_Ex*> nodes;
    std::unique_ptr<QV::TPlan> plan = std::make_unique<QV::TPlan>(nullptr);
    // The works of each node, by its number (its user data less 1: the
    // root it was made as).
    std::map<int, std::vector<QV::TWork>> works;
    std::vector<Move> moves;
    std::vector<SetLink> setLinks;
};

} // namespace owner_plan
