# Include walls between the game layers. A layer's include root is a folder of its own in the build
# tree that holds one link, to the layer's sources: a layer sees its own headers as "<layer>/...",
# the engine's public headers, and the roots of the layers it links (they are PUBLIC), never
# engine/src, the repository root or a layer above it.
function(skyfare_layer target layer)
  set(root "${PROJECT_BINARY_DIR}/layer-roots/${layer}")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${layer}" "${root}/${layer}" SYMBOLIC)
  target_include_directories(${target} PUBLIC "${root}")
endfunction()
