print(obj.count, obj:grow(3), Kavex.GetTypeOf(obj))
obj.count = 7
obj.scale = 1
