#pragma once
// What the plug-in's windows and the selector editor's panels share: the
// plug-in application they serve, the host's texts by key, the grey of their
// secondary texts, the set-up of a panel's tree grid and its tool buttons'
// pictures, and the watch that tells a panel when its controls end.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/core/classes.h"
#include "platform/vcl/core/graphics.h"

class Plugin;
class QV_custom_button;
class QV_tree_grid;
class Smp_Node;
class TImageList;
struct GRID_COLUMN;

namespace gui {

// The plug-in application, or null (no plug-in loaded, or another kind).
Plugin* application();

// The host's text of a key, empty without a plug-in or a text.
std::u16string hostText(const char* key);

// The grey of the grids' secondary and disabled texts: the AND/OR labels,
// the add rows, collapsed summaries, a disabled grid's cells.
constexpr TColor GreyText = TColor(0x808080);

// Sets a panel's tree grid up once from its column table: two rows, one of
// them and one column fixed, the stored layout's id, the tree and align
// columns, the first node shown (none for an empty grid), and no header menu
// button.
void initPanelGrid(QV_tree_grid* grid, const char* layoutId, int colCount, int alignColId,
                   int treeColId, const GRID_COLUMN* columns, Smp_Node* first);
// Gives the panel's tool buttons (separators left out) the image list.
void setButtonImages(const std::vector<QV_custom_button*>& buttons, TImageList* images);

// Hears of the end of a panel's control (the one it is told of through
// FreeNotification), so the panel forgets the controls that end with it.
class ControlsWatch : public TComponent {
public:
    explicit ControlsWatch(std::function<void()> ending)
        : TComponent(nullptr), ending(std::move(ending)) {}
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation == opRemove && ending) ending();
    }

private:
    std::function<void()> ending;
};

} // namespace gui
