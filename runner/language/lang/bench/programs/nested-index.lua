-- Short nested loops over two arrays with computed indices: the product of
-- two 30 x 30 matrices held row by row, 100 times.
local a, b = {}, {}
local n = 30
for i = 0, n * n - 1 do a[i] = i % 7; b[i] = i % 5 + 1 end
local s = 0
for m = 1, 100 do
    for i = 0, n - 1 do
        for j = 0, n - 1 do
            local t = 0
            for k = 0, n - 1 do t = t + a[i * n + k] * b[k * n + j] end
            s = s + t
        end
    end
end
print(string.format("real %.17g", s))
