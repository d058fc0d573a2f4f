#pragma once

#include "core/goods/StockMovements.h"
#include "gui/goods/TfrmWpzl.h"

namespace hrm {

// "物品采购入库": purchases into store, filed under the goods type tree.
class TfrmWpcg : public GoodsTypeBrowser
{
    Q_OBJECT
public:
    explicit TfrmWpcg(QWidget* parent = nullptr);
    static BrowserConfig config();

protected:
    bool deleteRow(const QVariant& key, QString* error) override;
};

// "物品领用管理": goods issued to employees.
class TfrmWply : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmWply(QWidget* parent = nullptr);
    static BrowserConfig config();

protected:
    bool deleteRow(const QVariant& key, QString* error) override;
};

// "物品归还管理": returns of issued goods.
class TfrmWpgh : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmWpgh(QWidget* parent = nullptr);
    static BrowserConfig config();

protected:
    bool deleteRow(const QVariant& key, QString* error) override;
};

// "物品领用信息列表": the issues still awaiting a return, for the return editor.
class TfrmWplyList : public RecordBrowser
{
    Q_OBJECT
public:
    explicit TfrmWplyList(QWidget* parent = nullptr);
    static BrowserConfig config();
    static std::optional<QVariantMap> pick(QWidget* parent);
};

// What the three movement editors share: the quantity check, the empty price, the amount and
// the boxes that become "0" when left empty. The save itself is saveMovement() in core.
class MovementEditor : public RecordEditor
{
    Q_OBJECT
public:
    MovementEditor(MovementKind kind, const EditorConfig& config, QWidget* parent);
    MovementKind kind() const { return m_kind; }

protected:
    void cleared() override;
    bool validate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The editor's own checks before the quantity's.
    virtual bool validateFirst() { return true; }

    QString quantityBox() const;
    QString quantityMessage() const;

private:
    MovementKind m_kind;
};

// "物品入库编辑".
class TfrmWpcgInfo : public MovementEditor
{
    Q_OBJECT
public:
    explicit TfrmWpcgInfo(QWidget* parent = nullptr);
    static EditorConfig config();

protected:
    bool validateFirst() override;
};

// "领用物品信息编辑". The return-by date shows only while "物品需要归还" is ticked.
class TfrmWplyInfo : public MovementEditor
{
    Q_OBJECT
public:
    explicit TfrmWplyInfo(QWidget* parent = nullptr);
    static EditorConfig config();

protected:
    void created() override;
    void cleared() override;
    void loaded(const QVariantMap& row) override;
    bool validateFirst() override;
    void collect(QVariantMap& values) override;
};

// "物品归还编辑".
class TfrmWpghInfo : public MovementEditor
{
    Q_OBJECT
public:
    explicit TfrmWpghInfo(QWidget* parent = nullptr);
    static EditorConfig config();

protected:
    void cleared() override;
    bool validateFirst() override;
};

} // namespace hrm
