-- The example of tools/README.md.
function main(node)
  print(1, 2.5, -3)
  print(nil, true, false)
  print(node == node, Kavex.GetTypeOf(node) ~= nil)
  print(node)
end
