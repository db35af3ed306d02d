# Precompiled headers: the Qt, standard and GoogleTest headers that most of our sources
# include, parsed once per target instead of once per source. On two cores parsing them
# again for every file is most of a build. The CI preset turns them on (clang's are small);
# the other builds go without, which also checks that every file includes what it uses.
option(ANLAN_PCH "Precompile the common Qt and standard headers" OFF)

set(ANLAN_PCH_CORE
  <functional> <memory> <optional> <utility> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QJsonArray> <QJsonDocument>
  <QJsonObject> <QList> <QMap> <QMutex> <QObject> <QPointer> <QRegularExpression> <QString>
  <QStringList> <QTimer> <QUrl> <QVariant> <QVariantMap>)
set(ANLAN_PCH_NETWORK ${ANLAN_PCH_CORE} <QNetworkAccessManager> <QNetworkReply> <QNetworkRequest>)
set(ANLAN_PCH_WIDGETS ${ANLAN_PCH_NETWORK}
  <QColor> <QEvent> <QFont> <QImage> <QLabel> <QLineEdit> <QMouseEvent> <QPainter> <QPixmap>
  <QPushButton> <QWidget>)
set(ANLAN_PCH_TESTS ${ANLAN_PCH_WIDGETS} <QSignalSpy> <QTest> <gtest/gtest.h>)

# anlan_pch(target core|network|widgets|tests)
function(anlan_pch target kind)
  if(NOT ANLAN_PCH)
    return()
  endif()
  string(TOUPPER "${kind}" kind)
  target_precompile_headers(${target} PRIVATE ${ANLAN_PCH_${kind}})
endfunction()

# anlan_pch_reuse(target from): the target compiles with the precompiled headers of `from`
# instead of making its own. The test programs share one: each of them parsing the same Qt,
# GoogleTest and standard headers again cost about ten seconds of a core per program. `from`
# must define no macro the target does not (clang refuses such a header; the target may
# define more) and be compiled with the same flags.
function(anlan_pch_reuse target from)
  if(NOT ANLAN_PCH)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${from})
endfunction()

# anlan_pch_shared(target kind group): the targets of one group (the benchmarks, the fuzz
# targets) share one precompiled header of `kind`, made by the first of them; each parsing the
# same Qt and standard headers again cost a few seconds of a core per program. The group's
# targets must be compiled with the same flags (see anlan_pch_reuse).
function(anlan_pch_shared target kind group)
  if(NOT ANLAN_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY ANLAN_PCH_OWNER_${group})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    set_property(GLOBAL PROPERTY ANLAN_PCH_OWNER_${group} ${target})
    anlan_pch(${target} ${kind})
  endif()
endfunction()
