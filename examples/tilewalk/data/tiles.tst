# The sample's tiles, one row of four cells of tiles.png: ids 0 clear, 1 grass, 2 stone, 3 water.
terrain { image tiles.png group < 4 1 > }
