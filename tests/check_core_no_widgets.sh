#!/usr/bin/env bash
# Core decides, the GUI shows: nothing under src/core may reach for a widget header.
set -eu
core=${1:?usage: check_core_no_widgets.sh SRC_CORE_DIR}
hits=$(grep -rnE '#\s*include\s*[<"](QtWidgets|QtPrintSupport|QtGui/|QWidget|QDialog|QMessageBox|QApplication|QMainWindow|QAbstractButton|QLabel|QLineEdit|QPushButton|QComboBox|QTreeView|QTableView|QFileDialog)' "$core" || true)
if [ -n "$hits" ]; then
    echo "widget headers under src/core:"
    echo "$hits"
    exit 1
fi
echo "src/core is free of widget headers"
