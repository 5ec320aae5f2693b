/*
 * Builds and runs the libraries panel. It offers three views of the configured libraries (the
 * smart-sorted list, the folder tree and recent comics) plus a flat search list, along with the
 * preview, context menus and library commands. RebuildTrees loads each configured library through
 * LoadLibrary, which builds one top-level item per view outside the trees, two of them on fill
 * threads via RunSideBySide, and inserts them afterwards. SearchReady builds the search list
 * lazily, from all libraries merged in name order, and filters it after a debounce timer. Commands
 * that change libraries clear the list through RenewSearchList. Every handler reads each item's
 * kind from column 0 and a path or library name from column 1, both under Qt::UserRole.
 */
#include "panels/libraries/LibraryViewContent.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <map>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "app/common/GuiUtilities.h"
#include "app/common/RunMessageBox.h"
#include "app/common/RunToolkitDialog.h"
#include "app/common/UserSettings.h"
#include "app/launch/ComicLaunchEvent.h"
#include "app/settings/Configuration.h"
#include "app/settings/PerUserKeys.h"
#include "app/settings/PersonalSettings.h"
#include "app/settings/StoredLayout.h"
#include "app/widgets/GiveKeyboardFocus.h"
#include "core/ComicFormat.h"
#include "core/ComicLibrary.h"
#include "core/ComicLibraryAlreadyExistsException.h"
#include "core/ComicListWriter.h"
#include "core/FileUtilities.h"
#include "core/SeriesName.h"
#include "panels/info/ComicInfoViewer.h"
#include "panels/libraries/LibraryMenuChoice.h"
#include "panels/libraries/TreeItemKind.h"
#include "ui_LibraryViewClass.h"

namespace {

// The search runs this long after the last keystroke, since each change restarts the timer.
constexpr int SearchDelayMs = 1000;
// After the clear button the search applies almost at once.
constexpr int ClearedSearchDelayMs = 10;

// Items with no stored kind never match, because their variant is invalid.
bool IsKind(const QTreeWidgetItem* item, TreeItemKind kind) {
  const QVariant stored = item->data(0, Qt::UserRole);
  return stored.isValid() && stored.toInt() == static_cast<int>(kind);
}

QString PathOf(const QTreeWidgetItem* item) {
  return item->data(1, Qt::UserRole).toString();
}

// Library items keep their configured name as raw bytes in the same slot where other items keep a
// path string.
QByteArray LibraryNameOf(const QTreeWidgetItem* item) {
  return item->data(1, Qt::UserRole).toByteArray();
}

// Appends `item` as the last top-level item of `tree` and expands it. Its children follow in one
// batch: inserted with their parent, each item would reserve room for column values, which
// comic items never use.
void InsertExpanded(QTreeWidget* tree, std::unique_ptr<QTreeWidgetItem> item) {
  const QList<QTreeWidgetItem*> children = item->takeChildren();
  QTreeWidgetItem* inserted = item.release();
  tree->addTopLevelItem(inserted);
  inserted->addChildren(children);
  // Expanded last, once the item belongs to the tree.
  inserted->setExpanded(true);
}

} // namespace

// comicIcons is indexed by format code, so its order follows the Zip, Rar and Image codes.
// CreateComicItem skips any comic whose code falls outside it.
LibraryViewContent::LibraryViewContent(QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::LibraryViewClass>()),
      libraryIcon(QStringLiteral(":/ComicDesktop/Resources/Library.png")),
      comicIcons{QIcon(ComicFormatIcon(Quorvanta::ComicFormat::Zip)),
                 QIcon(ComicFormatIcon(Quorvanta::ComicFormat::Rar)),
                 QIcon(ComicFormatIcon(Quorvanta::ComicFormat::Image))},
      searchDelayMs(SearchDelayMs) {
  ui->setupUi(this);
  // Two threads for the two parts RunSideBySide hands out; a negative expiry keeps them alive
  // between fills.
  fillThreads.setMaxThreadCount(2);
  fillThreads.setExpiryTimeout(-1);
  searchActive = false;
  setFrameStyle(QFrame::StyledPanel);
  folderIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);

  noPreviewText = tr("No Preview");
  ui->labelPreview->ShowText(noPreviewText);
  ui->toolButtonViewMetaData->setEnabled(false);
  ui->lblProcessing->hide();

  RebuildTrees();
  BuildContextMenus();

  connect(ui->action_RefreshLibraries, &QAction::triggered, this, &LibraryViewContent::Refresh);
  connect(ui->action_AddLibrary, &QAction::triggered, this, &LibraryViewContent::AddLibrary);
  connect(ui->action_RemoveLibrary, &QAction::triggered, this, &LibraryViewContent::RemoveLibrary);
  connect(ui->action_ExportLibraryList, &QAction::triggered, this, &LibraryViewContent::Export);
  connect(ui->action_OpenFile, &QAction::triggered, this, &LibraryViewContent::Open);
  connect(ui->action_CopyComicName, &QAction::triggered, this,
          &LibraryViewContent::CopyNameToClipboard);
  connect(ui->action_ComicInformation, &QAction::triggered, this,
          &LibraryViewContent::ViewComicInformation);
  // All four trees share these handlers, which act on CurrentTree rather than on the tree that
  // sent the signal.
  for (QTreeWidget* tree :
       {ui->treeWidgetLibraries, ui->treeWidgetList, ui->treeWidgetRecent, ui->treeWidgetSearch}) {
    connect(tree, &QTreeWidget::itemSelectionChanged, this,
            &LibraryViewContent::ComicSelectionChanged);
    connect(tree, &QTreeWidget::itemActivated, this, &LibraryViewContent::ComicActivated);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QTreeWidget::customContextMenuRequested, this,
            &LibraryViewContent::TreeContextMenuRequested);
  }
  connect(ui->lineEditSearch, &QLineEdit::textChanged, this,
          &LibraryViewContent::SearchTextChanged);
  connect(ui->toolButtonClearSearch, &QToolButton::clicked, this,
          &LibraryViewContent::ClearSearchTriggered);
  searchTimer.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
  connect(&searchTimer, &QTimer::timeout, this, &LibraryViewContent::SearchReady);
  connect(ui->toolButtonViewMetaData, &QToolButton::clicked, this,
          &LibraryViewContent::ViewComicInformation);

  // The list tree stays the only visible view until the stored view type is applied below.
  ui->treeWidgetLibraries->hide();
  ui->treeWidgetRecent->hide();
  ui->treeWidgetSearch->hide();

  StoredLayout::Restore(PerUserKeys::LibrarySplitter, [this](const QByteArray& bytes) {
    return ui->splitter->restoreState(bytes);
  });
  ui->cboViewType->setCurrentIndex(PerUserKeys::LibraryViewType.Read(UserSettings()));
}

LibraryViewContent::~LibraryViewContent() = default;

void LibraryViewContent::hideEvent(QHideEvent* event) {
  // The saved state holds the sizes last set, not those shown; the designed layout sets none.
  ui->splitter->setSizes(ui->splitter->sizes());
  UserSettings settings;
  StoredLayout::Save(settings, PerUserKeys::LibrarySplitter, ui->splitter->saveState());
  PerUserKeys::LibraryViewType.Write(settings, ui->cboViewType->currentIndex());
  QFrame::hideEvent(event);
}

// The search list wins while a search is active. Any other combo index, such as -1 for an empty
// combo, gives null, which every caller checks.
QTreeWidget* LibraryViewContent::CurrentTree() const {
  if (searchActive)
    return ui->treeWidgetSearch;
  switch (ui->cboViewType->currentIndex()) {
  case 0:
    return ui->treeWidgetList;
  case 1:
    return ui->treeWidgetLibraries;
  case 2:
    return ui->treeWidgetRecent;
  default:
    return nullptr;
  }
}

// The search list is cleared here but not rebuilt; the next SearchReady builds it from the new
// configuration.
void LibraryViewContent::RebuildTrees() {
  // A search that fired inside a removal box would otherwise build the flat list mid-rebuild.
  searchTimer.stop();
  for (QTreeWidget* tree :
       {ui->treeWidgetList, ui->treeWidgetLibraries, ui->treeWidgetRecent, ui->treeWidgetSearch})
    tree->clear();
  // Libraries go in the configuration's order, each appended as the last top-level item of the
  // three views.
  for (const auto& entry : Configuration::Instance().GetLibraries())
    LoadLibrary(entry.first);
  for (QTreeWidget* tree :
       {ui->treeWidgetList, ui->treeWidgetLibraries, ui->treeWidgetRecent, ui->treeWidgetSearch})
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Emitted after every library has loaded or been offered for removal.
  EmitComicCount();
}

void LibraryViewContent::LoadLibrary(const std::string& name) {
  Configuration& configuration = Configuration::Instance();
  std::unique_ptr<QTreeWidgetItem> files, smartSort, recent;
  bool loaded = false;
  try {
    configuration.RefreshLibrary(name.c_str());
    // Null when the name is not configured (any more): a failed load like the others.
    if (const Quorvanta::ComicLibrary* library = configuration.GetLibrary(name.c_str())) {
      // Filled before insertion: a tree takes a whole item at once, about four times faster
      // than growing it inside the tree, and a failure leaves no item of the library behind.
      RunSideBySide({[&] { files = FillFilesTree(*library, name); },
                     [&] { recent = FillRecentTree(*library, name); },
                     [&] { smartSort = FillSmartSortTree(*library, name); }});
      loaded = true;
    }
  } catch (const std::exception&) {
    // Listing errors, allocation failures and text errors alike: offered for removal below.
  }
  // On any failure the partly built items are freed with the unique pointers, and nothing of the
  // library reaches the trees.
  if (!loaded) {
    OfferRemoval(name);
    return;
  }
  // Files go to the folder tree, smart-sort to the list tree and recent to the recent tree.
  InsertExpanded(ui->treeWidgetLibraries, std::move(files));
  InsertExpanded(ui->treeWidgetList, std::move(smartSort));
  InsertExpanded(ui->treeWidgetRecent, std::move(recent));
}

// Only the configuration changes, because the failed library never reached the trees; the removal
// is saved at once.
void LibraryViewContent::OfferRemoval(const std::string& name) {
  const QString text = tr("The library '%1' could not be read. \n\nDo you want to remove it?\n")
                           .arg(FromStdString(name));
  if (ShowBox(QMessageBox::Warning, tr("Library"), text, QMessageBox::Yes | QMessageBox::No,
              QMessageBox::NoButton, Qt::PlainText, Qt::Dialog) != QMessageBox::Yes)
    return;
  Configuration::Instance().RemoveLibrary(name.c_str());
  SavePersonalSettings();
  ShowBox(QMessageBox::Information, tr("Library"), tr("The library was removed.\n"),
          QMessageBox::Ok, QMessageBox::NoButton, Qt::PlainText, Qt::Dialog);
}

// Only top-level library items are compared, byte for byte, against the stored name. The result is
// null when none matches, which delete treats as nothing to do.
QTreeWidgetItem* LibraryViewContent::FindTopLevelItem(QTreeWidget* tree, const QByteArray& name) {
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = tree->topLevelItem(i);
    if (IsKind(item, TreeItemKind::Library) && LibraryNameOf(item) == name)
      return item;
  }
  return nullptr;
}

// Each factory sets the highest column first, so an item's columns are allocated once.
QTreeWidgetItem* LibraryViewContent::CreateLibraryItem(const std::string& name) const {
  auto* item = new QTreeWidgetItem();
  // Column 1 is set first, as the comment above asks. The name keeps the configuration's bytes
  // unconverted, so RemoveLibrary can pass them back.
  item->setData(1, Qt::UserRole, QByteArray::fromStdString(name));
  item->setText(0, FromStdString(name));
  item->setIcon(0, libraryIcon);
  item->setData(0, Qt::UserRole, static_cast<int>(TreeItemKind::Library));
  return item;
}

QTreeWidgetItem* LibraryViewContent::CreateFolderItem(QTreeWidgetItem* parent,
                                                      const std::string& name,
                                                      const std::string& path) const {
  auto* item = new QTreeWidgetItem(parent);
  item->setData(1, Qt::UserRole, FromStdString(path));
  item->setText(0, FromStdString(name));
  item->setIcon(0, folderIcon);
  item->setData(0, Qt::UserRole, static_cast<int>(TreeItemKind::Folder));
  return item;
}

QTreeWidgetItem*
LibraryViewContent::CreateComicItem(QTreeWidgetItem* parent,
                                    const boost::shared_ptr<Quorvanta::ComicLibraryItem>& comic,
                                    LibraryComicItem::Text text) const {
  // A format with no icon yields no item; with three icons, code 3 or -1 leaves the comic out of
  // every view.
  const int format = comic->GetFormat();
  if (format < 0 || format >= static_cast<int>(std::size(comicIcons)))
    return nullptr;
  return new LibraryComicItem(parent, comic, text, comicIcons[format]);
}

void LibraryViewContent::FillFolderItems(QTreeWidgetItem* parent,
                                         const Quorvanta::ComicLibraryFolder& folder) const {
  // Subfolders come before the folder's comics, so a comic's next sibling is always a comic;
  // FindNextInTree relies on this.
  for (const Quorvanta::ComicLibraryFolder& subfolder : folder.GetSubfolders()) {
    QTreeWidgetItem* child = CreateFolderItem(parent, subfolder.GetName(), subfolder.GetPath());
    FillFolderItems(child, subfolder);
    // A subfolder that holds no shown comic at any depth is removed again; deleting a child
    // detaches it from its parent.
    if (child->childCount() == 0)
      delete child;
  }
  for (const auto& comic : folder.GetItems())
    CreateComicItem(parent, comic, LibraryComicItem::Text::FileName);
}

std::unique_ptr<QTreeWidgetItem>
LibraryViewContent::FillFilesTree(const Quorvanta::ComicLibrary& library,
                                  const std::string& name) const {
  // The returned item belongs to the caller until InsertExpanded hands it to a tree.
  std::unique_ptr<QTreeWidgetItem> top(CreateLibraryItem(name));
  FillFolderItems(top.get(), library.GetRoot());
  return top;
}

std::unique_ptr<QTreeWidgetItem>
LibraryViewContent::FillSmartSortTree(const Quorvanta::ComicLibrary& library,
                                      const std::string& name) const {
  std::unique_ptr<QTreeWidgetItem> top(CreateLibraryItem(name));
  // One folder item per series group, with its comics shown by display name in the group's order.
  // A group is kept even when it holds no comic.
  for (const Quorvanta::ComicLibraryFolder& group : library.GetSeriesGroups()) {
    QTreeWidgetItem* groupItem = CreateFolderItem(top.get(), group.GetName(), group.GetPath());
    for (const auto& comic : group.GetItems())
      CreateComicItem(groupItem, comic, LibraryComicItem::Text::DisplayName);
  }
  return top;
}

std::unique_ptr<QTreeWidgetItem>
LibraryViewContent::FillRecentTree(const Quorvanta::ComicLibrary& library,
                                   const std::string& name) const {
  std::unique_ptr<QTreeWidgetItem> top(CreateLibraryItem(name));
  // A flat list in the library's date order, with no folders.
  for (const auto& comic : library.GetItemsByDate())
    CreateComicItem(top.get(), comic, LibraryComicItem::Text::DisplayName);
  return top;
}

// Runs work[0] and work[1] on the fill threads when those can start, and work[2] on the calling
// thread. It returns once all three have ended. If work[2] fails, its exception is rethrown and
// the others' are ignored. Otherwise the first failure of work[0], then work[1], is rethrown.
void LibraryViewContent::RunSideBySide(const std::array<std::function<void()>, 3>& work) {
  // Each of the first two runs once, on a fill thread or here, whichever claims it first: a
  // thread the system failed to make never claims its part, so nothing waits for it. The state
  // is shared so that a thread that comes late finds its part claimed, not freed.
  struct Part {
    std::atomic<bool> claimed{false};
    std::packaged_task<void()> task;
  };
  // Shared with each thread's job, so a Part lives until both the job and this call are done with
  // it.
  std::shared_ptr<Part> parts[2] = {std::make_shared<Part>(), std::make_shared<Part>()};
  std::future<void> done[2];
  for (int index = 0; index < 2; ++index) {
    parts[index]->task = std::packaged_task<void()>(work[index]);
    done[index] = parts[index]->task.get_future();
    // tryStart never queues the job. When the pool is full or no thread can be made, the part
    // stays unclaimed and finish runs it here.
    fillThreads.tryStart([part = parts[index]] {
      // The atomic exchange lets exactly one of the job and finish see false and run the task.
      if (!part->claimed.exchange(true))
        part->task();
    });
  }
  // Takes the parts no thread has claimed, running them when `run`, and waits for the others.
  const auto finish = [&](bool run) {
    for (int index = 0; index < 2; ++index) {
      if (!parts[index]->claimed.exchange(true)) {
        if (!run)
          continue;
        parts[index]->task();
      }
      // A part claimed by a thread may still be running; waiting keeps what work refers to valid
      // until the part ends.
      done[index].wait();
    }
  };
  try {
    work[2]();
  } catch (...) {
    finish(false); // the parts under way use what the caller holds
    throw;
  }
  finish(true);
  // get rethrows any exception the packaged task stored instead of letting it escape its thread.
  for (std::future<void>& part : done)
    part.get();
}

void LibraryViewContent::on_cboViewType_currentIndexChanged(int index) {
  ShowViewTree(index);
}

// Index -1 hides all three views, as SearchReady does during a search.
void LibraryViewContent::ShowViewTree(int index) {
  ui->treeWidgetList->setVisible(index == 0);
  ui->treeWidgetLibraries->setVisible(index == 1);
  ui->treeWidgetRecent->setVisible(index == 2);
}

// The preview and the metadata button follow exactly one selected comic; anything else shows the
// placeholder text.
void LibraryViewContent::ComicSelectionChanged() {
  const QTreeWidget* tree = CurrentTree();
  if (!tree)
    return;
  const QList<QTreeWidgetItem*> selected = tree->selectedItems();
  if (selected.size() == 1 && IsKind(selected.front(), TreeItemKind::Comic)) {
    const QString path = PathOf(selected.front());
    qDebug().nospace().noquote() << "Selection changed to: " << path;
    ui->labelPreview->SetImage(path.toUtf8().constData(), nullptr);
    ui->toolButtonViewMetaData->setEnabled(true);
    return;
  }
  ui->labelPreview->ShowText(noPreviewText);
  ui->toolButtonViewMetaData->setEnabled(false);
  if (selected.size() != 1)
    qDebug() << "Selection changed to non-file";
}

// Each null entry becomes a separator. The menus are children of this frame and share the same
// action objects, so an action's state shows alike in every menu holding it.
void LibraryViewContent::BuildContextMenus() {
  const auto menu = [this](std::initializer_list<QAction*> actions) {
    auto* built = new QMenu(this);
    for (QAction* action : actions) {
      if (action)
        built->addAction(action);
      else
        built->addSeparator();
    }
    return built;
  };
  QAction* const separator = nullptr;
  // A library or folder and the empty area offer the same commands.
  const std::initializer_list<QAction*> libraryActions = {
      ui->action_RemoveLibrary, separator, ui->action_AddLibrary, ui->action_RefreshLibraries};
  libraryMenu = menu(libraryActions);
  // Two menus built from one list: the same actions in separate objects that MenuFor can tell
  // apart.
  emptyAreaMenu = menu(libraryActions);
  comicMenu = menu({ui->action_OpenFile, ui->action_CopyComicName, ui->action_ComicInformation,
                    separator, ui->action_RemoveLibrary, separator, ui->action_AddLibrary,
                    ui->action_RefreshLibraries});
  searchComicMenu = menu({ui->action_OpenFile, ui->action_CopyComicName,
                          ui->action_ComicInformation, separator, ui->action_RefreshLibraries});
}

// A null item means the click hit the empty area; otherwise the kind comes from column 0 under
// Qt::UserRole.
QMenu* LibraryViewContent::MenuFor(QTreeWidgetItem* item) const {
  const std::optional<int> kind =
      item ? std::optional<int>(item->data(0, Qt::UserRole).toInt()) : std::nullopt;
  switch (ChooseLibraryMenu(kind, searchActive)) {
  case LibraryMenu::Library:
    return libraryMenu;
  case LibraryMenu::Comic:
    return comicMenu;
  case LibraryMenu::SearchComic:
    return searchComicMenu;
  case LibraryMenu::EmptyArea:
    return emptyAreaMenu;
  case LibraryMenu::None:
    break;
  }
  return nullptr;
}

void LibraryViewContent::TreeContextMenuRequested(QPoint pos) {
  QTreeWidget* tree = CurrentTree();
  if (!tree)
    return;
  // pos is in viewport coordinates, as itemAt expects, so the menu position is mapped from the
  // viewport.
  if (QMenu* menu = MenuFor(tree->itemAt(pos)))
    menu->popup(tree->viewport()->mapToGlobal(pos));
}

// Only comic items launch; activating a library or folder does nothing here.
void LibraryViewContent::ComicActivated(QTreeWidgetItem* item, int) {
  if (item && IsKind(item, TreeItemKind::Comic))
    LaunchComic(PathOf(item), -1);
}

// Acts on the current item rather than the selection, and goes through ComicActivated so that
// non-comics do nothing.
void LibraryViewContent::Open() {
  if (const QTreeWidget* tree = CurrentTree())
    if (QTreeWidgetItem* item = tree->currentItem())
      ComicActivated(item, 0);
}

// Copies the shown text, which is the file name or the display name depending on the view.
void LibraryViewContent::CopyNameToClipboard() {
  if (const QTreeWidget* tree = CurrentTree())
    if (const QTreeWidgetItem* item = tree->currentItem())
      QApplication::clipboard()->setText(item->text(0), QClipboard::Clipboard);
}

void LibraryViewContent::ViewComicInformation() {
  if (const QTreeWidget* tree = CurrentTree())
    if (const QTreeWidgetItem* item = tree->currentItem())
      ShowComicInformation(PathOf(item));
}

// Lets labels paint while a long rebuild holds the thread; user input stays queued, so no command
// runs in the middle.
void LibraryViewContent::ProcessPendingEvents() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// RebuildTrees left the search list empty, so SearchReady rebuilds it and reapplies the current
// filter at once.
void LibraryViewContent::Refresh() {
  ui->lblProcessing->show();
  ProcessPendingEvents();
  RebuildTrees();
  SearchReady();
  ProcessPendingEvents();
  ui->lblProcessing->hide();
}

// Loops until the configuration accepts a folder and a name. Cancelling the folder or name dialog,
// or declining another choice after a duplicate, ends with no change.
void LibraryViewContent::AddLibrary() {
  QString folder, name;
  for (;;) {
    const QString start = PerUserKeys::LibraryDirectory.Read(UserSettings());
    folder = ChooseFileName(this, FileDialogKind::Folder, tr("Comic Library Folder"), start);
    if (folder.isEmpty())
      return;
    PerUserKeys::LibraryDirectory.Write(UserSettings(), folder);
    // baseName stops at the first dot, so a folder named Comics.old proposes the name Comics.
    const QString baseName = QFileInfo(folder).baseName();
    do {
      QInputDialog dialog(this, Qt::Tool);
      dialog.setWindowTitle(tr("Library Name"));
      dialog.setLabelText(QString());
      dialog.setTextEchoMode(QLineEdit::Normal);
      dialog.setTextValue(baseName);
      if (dialog.exec() != QDialog::Accepted)
        return;
      name = dialog.textValue();
      // An empty name brings a warning, then the dialog asks again with the folder's name proposed
      // anew.
      if (name.isEmpty())
        ShowBox(QMessageBox::Warning, tr("Name Empty"), tr("<br />The name cannot be empty.<br />"),
                QMessageBox::Ok, QMessageBox::NoButton);
    } while (name.isEmpty());
    try {
      Configuration::Instance().AddLibrary(name.toUtf8().constData(), folder.toUtf8().constData());
      break;
    } catch (const Quorvanta::ComicLibraryAlreadyExistsException&) {
      if (ShowBox(QMessageBox::Warning, tr("Library Already Exists"),
                  tr("<br />The name or path is already in use. Do you want to select "
                     "another?<br />"),
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    }
  }
  SavePersonalSettings();
  // Loaded as at startup, so a library that cannot be read is offered for removal.
  LoadLibrary(name.toUtf8().toStdString());
  RenewSearchList();
  // Restarts the search timer with the current text.
  SearchTextChanged(ui->lineEditSearch->text());
  EmitComicCount();
}

void LibraryViewContent::RemoveLibrary() {
  QTreeWidget* tree = CurrentTree();
  if (!tree)
    return;
  const QList<QTreeWidgetItem*> selected = tree->selectedItems();
  const QTreeWidgetItem* library = selected.size() == 1 ? selected.front() : nullptr;
  // Walks up from one selected comic or folder to its library item; with none or several selected,
  // nothing is found.
  while (library && !IsKind(library, TreeItemKind::Library))
    library = library->parent();
  if (!library) {
    ShowBox(QMessageBox::Warning, tr("Invalid Selection"), tr("Select a single library or file."),
            QMessageBox::Ok, QMessageBox::NoButton);
    return;
  }
  // The library's shown name is displayed as plain text in the question.
  if (ShowBox(QMessageBox::Warning, tr("Remove Library"),
              tr("Are you sure you want to remove %1?").arg(library->text(0)),
              QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
              Qt::PlainText) != QMessageBox::Yes)
    return;
  const QByteArray name = LibraryNameOf(library);
  Configuration::Instance().RemoveLibrary(name.constData());
  SavePersonalSettings();
  // The search list is not among these; RenewSearchList clears it as a whole.
  for (QTreeWidget* view : {ui->treeWidgetLibraries, ui->treeWidgetList, ui->treeWidgetRecent})
    delete FindTopLevelItem(view, name);
  RenewSearchList();
  EmitComicCount();
}

void LibraryViewContent::SetSearchDelay(int milliseconds) {
  searchDelayMs = milliseconds;
}

// Each change restarts the timer, so the filter runs once, a delay after the last change.
void LibraryViewContent::SearchTextChanged(QString) {
  searchTimer.start(searchDelayMs);
}

void LibraryViewContent::ClearSearchTriggered() {
  // setText emits textChanged first, which starts the normal delay; the restart that follows
  // replaces it with the short one.
  ui->lineEditSearch->setText(QString());
  searchTimer.start(ClearedSearchDelayMs);
}

void LibraryViewContent::FocusSearch() {
  GiveKeyboardFocus(*ui->lineEditSearch, Qt::OtherFocusReason);
}

// Refresh and RenewSearchList also call this directly, so it stops any pending timer itself.
void LibraryViewContent::SearchReady() {
  const QString text = ui->lineEditSearch->text();
  searchTimer.stop();
  ui->treeWidgetLibraries->setCurrentItem(nullptr);
  // The search list is built lazily, on the first call after it was cleared, whether or not a
  // search is active.
  if (ui->treeWidgetSearch->topLevelItemCount() == 0)
    BuildSearchList();

  const bool searching = !text.isEmpty();
  ui->cboViewType->setEnabled(!searching);
  ui->toolButtonAddLibrary->setEnabled(!searching);
  ui->toolButtonRemoveLibrary->setEnabled(!searching);
  ui->toolButtonClearSearch->setEnabled(searching);
  ui->treeWidgetSearch->setVisible(searching);
  if (searching) {
    ShowViewTree(-1);
    for (int i = 0; i < ui->treeWidgetSearch->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = ui->treeWidgetSearch->topLevelItem(i);
      // A case-insensitive substring test on the shown display name. Each search sets every item's
      // hidden state anew, so nothing from an earlier filter remains.
      item->setHidden(!item->text(0).contains(text, Qt::CaseInsensitive));
    }
  } else {
    ShowViewTree(ui->cboViewType->currentIndex());
  }
  // Set last, after the views are switched, so CurrentTree turns to the search list only from here
  // on.
  searchActive = searching;
}

void LibraryViewContent::BuildSearchList() {
  // Leaves the label as the caller had it, since Refresh shows it itself and hides it afterwards.
  const bool wasVisible = ui->lblProcessing->isVisible();
  ui->lblProcessing->show();
  ProcessPendingEvents();
  try {
    Quorvanta::ComicLibrary::ItemList comics;
    // Each library's list is in SeriesName order already: merged, not sorted again.
    for (const auto& [name, library] : Configuration::Instance().GetLibraryObjects()) {
      const auto middle = comics.insert(comics.end(), library->GetItemsByName().begin(),
                                        library->GetItemsByName().end());
      std::inplace_merge(comics.begin(), middle, comics.end(),
                         [](const auto& a, const auto& b) { return a->GetName() < b->GetName(); });
    }
    // A third made on each fill thread and one here, each part in order.
    std::vector<std::unique_ptr<QTreeWidgetItem>> parts[3];
    // A ceiling of a third: 10 comics give parts of 4, 4 and 2. With 1 comic, parts 1 and 2 are
    // clamped to empty ranges.
    const std::size_t partSize = (comics.size() + 2) / 3;
    const auto make = [&](std::size_t part) {
      // part is copied into each job, while comics and parts are shared by reference; they outlive
      // the jobs because RunSideBySide waits for every one.
      return [&, part] {
        const std::size_t begin = std::min(comics.size(), part * partSize);
        const std::size_t end = std::min(comics.size(), begin + partSize);
        parts[part].reserve(end - begin);
        for (std::size_t index = begin; index < end; ++index)
          if (QTreeWidgetItem* item =
                  CreateComicItem(nullptr, comics[index], LibraryComicItem::Text::DisplayName))
            parts[part].emplace_back(item);
      };
    };
    // Parts 1 and 2 go to the fill threads and part 0 runs here; joining them in index order keeps
    // the name order.
    RunSideBySide({make(1), make(2), make(0)});
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(comics.size()));
    for (auto& part : parts)
      for (auto& item : part)
        items.append(item.release());
    // Inserted in one call once every part is done; the items leave their unique pointers only
    // just above.
    ui->treeWidgetSearch->addTopLevelItems(items);
  } catch (const std::exception&) {
    // Background work: the list stays empty, and the next search builds it again.
  }
  ProcessPendingEvents();
  ui->lblProcessing->setVisible(wasVisible);
}

void LibraryViewContent::RenewSearchList() {
  // Outside a search, the list is rebuilt at the next SearchReady.
  ui->treeWidgetSearch->clear();
  if (searchActive)
    SearchReady();
}

// Writes every library's comics, grouped by library name and in name order, to a chosen text file.
// Any exception from collecting or writing shows the failure box instead.
void LibraryViewContent::Export() {
  try {
    const QString start = PerUserKeys::ExportDirectory.Read(UserSettings());
    const QString path = ChooseFileName(this, FileDialogKind::Save, tr("Export Comic List"), start,
                                        QStringLiteral("Text Files (*.txt)"));
    if (path.isEmpty())
      return;
    PerUserKeys::ExportDirectory.Write(UserSettings(), QFileInfo(path).path());
    // Yes writes the series and the display name joined by a slash, so series X with display name
    // Y becomes X/Y; No writes the display name alone.
    const bool withSeries =
        QMessageBox::question(nullptr, tr("Include path"),
                              tr("Do you want to include the smart-sorted series in the name of "
                                 "the comic?"),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;

    // A std::map, so the groups come out sorted by library name.
    std::map<std::string, std::vector<std::string>> groups;
    for (const auto& [libraryName, library] : Configuration::Instance().GetLibraryObjects()) {
      for (const auto& comic : library->GetItemsByName()) {
        const Quorvanta::SeriesName& name = comic->GetName();
        groups[libraryName].push_back(withSeries ? name.GetSeries() + "/" + name.GetDisplayName()
                                                 : name.GetDisplayName());
      }
    }
    Quorvanta::WriteComicList(groups, path.toUtf8().constData());
    ShowBox(QMessageBox::Information, tr("Export Completed"),
            tr("<br />The comic file list save was successful.<br />"), QMessageBox::Ok,
            QMessageBox::NoButton);
  } catch (const std::exception&) {
    ShowBox(QMessageBox::Critical, tr("Export Failed"),
            tr("<br />The file failed to be saved.<br />"), QMessageBox::Ok, QMessageBox::NoButton);
  }
}

// The count comes from the configuration, not from the tree items.
void LibraryViewContent::EmitComicCount() {
  Q_EMIT NumberOfComicsChanged(Configuration::Instance().GetTotalComicCount());
}

// Finds the comic after path in the smart-sorted list tree by its display name. When the comic is
// there but last in its group, the folder tree is searched by its file name. found, when given,
// tells whether the last tree searched held a comic of that name; the result is empty when no next
// comic is found.
QString LibraryViewContent::NextComicPath(QString path, bool* found) {
  bool inLibrary = false;
  const Quorvanta::SeriesName name(path.toUtf8().constData());
  QString next =
      FindNextInTree(ui->treeWidgetList, FromStdString(name.GetDisplayName()), path, &inLibrary);
  if (inLibrary && next.isEmpty())
    next = FindNextInTree(ui->treeWidgetLibraries, FromStdString(name.GetFileName()), path,
                          &inLibrary);
  if (found)
    *found = inLibrary;
  return next;
}

// Walks every item depth first. Each comic whose text matches case-insensitively sets found, and
// its next sibling's path becomes the result. The walk stops at the first such match whose own
// path is the same file as path; otherwise the last match with a next sibling wins.
QString LibraryViewContent::FindNextInTree(QTreeWidget* tree, const QString& text,
                                           const QString& path, bool* found) {
  *found = false;
  QString result;
  const std::string wanted = path.toStdString();
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    const QTreeWidgetItem* candidate = *it;
    if (!IsKind(candidate, TreeItemKind::Comic) ||
        candidate->text(0).compare(text, Qt::CaseInsensitive) != 0)
      continue;
    *found = true;
    const QTreeWidgetItem* parent = candidate->parent();
    // A top-level comic has no parent, so it has no next sibling to offer here.
    if (!parent)
      continue;
    const int index = parent->indexOfChild(const_cast<QTreeWidgetItem*>(candidate));
    if (index + 1 >= parent->childCount())
      continue;
    result = PathOf(parent->child(index + 1));
    if (Quorvanta::IsSamePath(PathOf(candidate).toStdString(), wanted))
      return result;
  }
  return result;
}

// Every box is parented on this frame through RunMessageBox, which takes the text format before
// the default button.
QMessageBox::StandardButton LibraryViewContent::ShowBox(QMessageBox::Icon icon,
                                                        const QString& title, const QString& text,
                                                        QMessageBox::StandardButtons buttons,
                                                        QMessageBox::StandardButton defaultButton,
                                                        Qt::TextFormat format,
                                                        Qt::WindowFlags flags) {
  return RunMessageBox(this, icon, title, text, buttons, format, defaultButton, flags);
}
