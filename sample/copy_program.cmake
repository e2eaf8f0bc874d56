# Copies the program folder's files into the build's program folder: a file missing there, or
# older there than in the tree, is copied (with the tree's time); one changed there since (the
# sample project as a user of ./run edited it) is kept, where a copy of the whole folder at every
# build wrote over the user's work.
# -DSRC=<tree's folder> -DDST=<program folder>
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*")
foreach(f IN LISTS files)
  set(dst "${DST}/${f}")
  set(copy FALSE)
  if(NOT EXISTS "${dst}")
    set(copy TRUE)
  else()
    file(TIMESTAMP "${SRC}/${f}" src_time "%s" UTC)
    file(TIMESTAMP "${dst}" dst_time "%s" UTC)
    if(src_time GREATER dst_time)
      set(copy TRUE)
    endif()
  endif()
  if(copy)
    get_filename_component(dir "${dst}" DIRECTORY)
    file(COPY "${SRC}/${f}" DESTINATION "${dir}")
  endif()
endforeach()
