# Unity builds (the CI preset, CMAKE_UNITY_BUILD_BATCH_SIZE there): a target's sources are
# compiled several to a file, which saves loading the precompiled header and instantiating
# the same Qt templates and inline functions once per source. Any source of a target may land
# in a batch with any other (a file added shifts every later batch), so no file-local name may
# clash with another source's of its target: a constant or helper that two files need lives
# once in a header below both; otherwise a file-local name (unnamed namespace, static) says
# whose it is (kChatBarHeight, not kBarHeight). A source takes no namespace in whole at file
# scope (using namespace: it reaches every later file of its batch; an alias of the namespace
# does not) and undefines at its end a macro it defines. A clash shows as a "redefinition" or
# "ambiguous" error; a whole target in one batch (CMAKE_UNITY_BUILD_BATCH_SIZE=0) shows every
# clash at once.
